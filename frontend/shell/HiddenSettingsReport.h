// The report that ends the settings window's hidden-settings step: which names of the
// hidden-settings list nothing hides. The settings window is built before the tray menu, and the
// list names entries of either; a name that one of the tray menu's entries answers to is left to
// the tray, which takes that entry away when it is built (removeHiddenTrayEntries).
//
// Threads: GUI thread only.
#pragma once

#include <QStringList>

namespace ravix {

// Logs at critical level "Unable to hide setting named" and the name, for every name of
// `namesNoEditorTook` (the list's names no setting editor took, comments already left out) that
// no entry of a tray menu filled with `verbose` answers to (trayEntryNames). Returns those names.
QStringList reportSettingsNothingHides(const QStringList& namesNoEditorTook, bool verbose);

}  // namespace ravix
