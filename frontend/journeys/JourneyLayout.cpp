// The left toolbar journeys give Ravix, around the rows each journey names.
#include "JourneyLayout.h"

namespace ravix::journeys {

// Builds the text by plain concatenation: a fixed head, the caller's rows unchanged and unchecked,
// then a fixed tail.
QByteArray leftToolbarLayout(std::string_view rows) {
  QByteArray layout(R"(<?xml version="1.0" encoding="UTF-8"?>
<Toolbar>
    <TAB>
        <COLOR>blue</COLOR>
        <HOTSPOT>
            <COLOR>blue</COLOR>
            <EDGE>LEFT</EDGE>
            <POS_PERCENT>0.3</POS_PERCENT>
            <EDGE_PERCENT>0.4</EDGE_PERCENT>
            <ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
            <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT>
            <OPACITY>0.7</OPACITY>
        </HOTSPOT>
)");
  // Appends exactly rows.size() bytes, so the view need not end in a null character; an empty view
  // leaves a toolbar holding only its hot spot.
  layout.append(rows.data(), static_cast<qsizetype>(rows.size()));
  layout.append(R"(    </TAB>
</Toolbar>
)");
  return layout;
}

}  // namespace ravix::journeys
