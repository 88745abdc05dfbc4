// What the help pages list, read from the widgets as they stand: the setting editors of the
// settings window (in creation order, only those not hidden) and every button of every row of
// every toolbar tab (in layout order, folded rows and hidden buttons included). Each entry takes
// the widget's anchor, tool tip, icon path and what's-this help.
//
// Threads: GUI thread only.
#pragma once

#include <QList>

#include "HelpPageWriter.h"

namespace ravix {

class RavixToolbarTab;
class SettingsWidget;

// An editor counts as shown when it was not hidden itself or through a parent below the settings
// window, whether or not the settings window is on screen while the pages are written.
QList<HelpPageEntry> settingsHelpEntries(const QList<SettingsWidget*>& editors);
QList<HelpPageEntry> toolbarHelpEntries(const QList<RavixToolbarTab*>& tabs);

}  // namespace ravix
