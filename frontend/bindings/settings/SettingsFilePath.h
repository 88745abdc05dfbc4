// The settings files themselves kept readable, and never written through a link. QSettings opens
// a settings file with a blocking read: a FIFO there would hold the program at start without a
// window or a word, a link to a device would be read without end, and a folder can never be
// written. So before a settings file is read, anything at its name that is not a regular file is
// moved aside whole (SettingsInTheWay: "<file>.in-the-way-" and the date and time) and the person
// is told; the settings then start from the defaults. QSettings also writes through a link, into
// the file the link names wherever that is: a link to a regular file is replaced by a regular
// file with the same contents (written beside it and renamed over the link; where the name leaves
// no room for that, the link is removed and the copy written at its name) before the file is
// written, and the file the link named is left as it was.
//
// Any thread.
#pragma once

#include <QString>
#include <optional>

#include "SettingsInTheWay.h"

namespace ravix {

enum class SettingsFileUse {
  Read,     // only read here (QSettings' organisation-wide fallback files)
  Written,  // read and written (the organisation-wide and the profile's settings file)
};

// Readies `file` for QSettings: nothing happens when it is missing or a regular file; a link to a
// regular file is replaced by a copy when `use` is Written (logged; false returned by
// settingsFileIsLink afterwards unless that failed); anything else, a link to anything else
// included, is moved aside (moveSettingsPathAside), and the record says so. nullopt when nothing
// was in the way.
std::optional<SettingsPathInTheWay> clearSettingsFilePath(const QString& file, SettingsFileUse use);

// True when `file` is a symbolic link: a write of QSettings would go through it.
bool settingsFileIsLink(const QString& file);

// The organisation-wide file QSettings also reads for a settings file of the same scope:
// "<folder>/Morvane/Ravix.ini" gives "<folder>/Morvane.ini".
QString organisationFallbackFile(const QString& file);

}  // namespace ravix
