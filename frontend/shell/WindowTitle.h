// The title of the program's windows and message boxes, in the user's language.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace ravix {

inline QString windowTitleText() { return QCoreApplication::translate("window title", "Ravix"); }

}  // namespace ravix
