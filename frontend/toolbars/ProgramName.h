// Program names as the toolbar layouts and the foreground check compare them: trimmed, lower
// case, and without a trailing ".exe", so that a layout written for "notepad.exe" matches the
// executable "notepad" as well as "notepad.exe".
#pragma once

#include <QString>

namespace ravix {

QString normalizedProgramName(const QString& name);

// True when `foregroundName` is this front end itself ("Ravix", with or without ".exe", in any
// letter case, possibly inside a longer name).
bool isOwnProgramName(const QString& foregroundName);

}  // namespace ravix
