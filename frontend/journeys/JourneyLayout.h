// The toolbar layouts journeys give Ravix: one blue toolbar on the left edge, its hot spot at 30 %
// of the edge, holding the rows a journey names.
#pragma once

#include <QByteArray>
#include <string_view>

namespace ravix::journeys {

// A layout file's text: the left toolbar with `rows` (the <ROW> elements, as written in a
// layout) between its hot spot and the end of its tab.
QByteArray leftToolbarLayout(std::string_view rows);

}  // namespace ravix::journeys
