// Reading the help pages' entries from the setting editors and the toolbar buttons.
#include "HelpPageSources.h"

#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "RavixWidget.h"
#include "SettingsWidget.h"

namespace ravix {

QList<HelpPageEntry> settingsHelpEntries(const QList<SettingsWidget*>& editors) {
  QList<HelpPageEntry> entries;
  for (const SettingsWidget* editor : editors) {
    if (editor == nullptr) continue;
    // The settings window itself is normally not on screen while the pages are written, so
    // isVisible() would drop every editor: what counts is the editor's own hidden state.
    const QWidget* window = editor->window();
    const bool shown = window == editor ? !editor->isHidden() : editor->isVisibleTo(window);
    if (!shown) continue;
    entries << HelpPageEntry{editor->getDocText(), editor->toolTip(), editor->getIconPath(),
                             editor->whatsThis()};
  }
  return entries;
}

QList<HelpPageEntry> toolbarHelpEntries(const QList<RavixToolbarTab*>& tabs) {
  QList<HelpPageEntry> entries;
  for (const RavixToolbarTab* tab : tabs) {
    if (tab == nullptr) continue;
    for (const RavixToolbarRow* row : tab->getRows()) {
      if (row == nullptr) continue;
      for (const RavixWidget* button : row->getWidgets()) {
        if (button == nullptr) continue;
        entries << HelpPageEntry{button->getId(), button->toolTip(), button->getIconPath(),
                                 button->whatsThis()};
      }
    }
  }
  return entries;
}

}  // namespace ravix
