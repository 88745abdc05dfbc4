// The names a profile may have. A profile is a folder inside the profiles folder, so its name is
// one folder name: not empty, not "." or "..", no "/" (nor "\", which a hand-edited file may
// carry from elsewhere), no NUL, and no longer than a folder name may be (kMaxProfileNameBytes
// in the file system's encoding; a longer one could never be made, and every write would fail). A
// name that is not (an absolute path, a path that climbs out of the profiles folder) is refused:
// the program uses the default profile instead and logs why, so the settings can never be read from
// or written to a folder outside the profiles folder. Pure; any thread.
#pragma once

#include <QString>

namespace ravix {

// The longest folder name of the file system, in bytes.
inline constexpr qsizetype kMaxProfileNameBytes = 255;

// Why `name` cannot be a profile's name, in a few words ("it is empty", ...); empty when it can.
QString whyNotAProfileName(const QString& name);

bool isAcceptableProfileName(const QString& name);

// The default profile's name: the translation of "Profile".
QString defaultProfileName();

// `name` when acceptable; otherwise the default profile's name, with the refusal logged.
QString acceptedProfileName(const QString& name);

}  // namespace ravix
