// The Hub's help-page generator: the settings page from the settings window's editors and the
// toolbar page from the toolbar manager's buttons, written for the locale's language.
#include <QDebug>

#include "HelpPageSources.h"
#include "HelpPageWriter.h"
#include "Hub.h"
#include "TipPages.h"

namespace ravix {
namespace {

HelpPageTexts helpPageTexts() {
  return {Hub::tr("Ravix Documentation"), Hub::tr("Toolbar"), Hub::tr("Settings")};
}

}  // namespace

void Hub::generateSettingsDocs() {
  qDebug() << "void __thiscall Hub::generateSettingsDocs(void)";
  if (!writeHelpPage(HelpPageKind::Settings, helpFolder(), localeName(), helpPageTexts(),
                     settingsHelpEntries(settingsWidgets()))) {
    notices_.information(tr("Failed to generate documentation."));
  }
}

void Hub::generateToolbarDocs() {
  qDebug() << "void __thiscall Hub::generateToolbarDocs(void)";
  const QList<HelpPageEntry> entries =
      toolbars_ ? toolbarHelpEntries(toolbars_->getTabs()) : QList<HelpPageEntry>();
  if (!writeHelpPage(HelpPageKind::Toolbar, helpFolder(), localeName(), helpPageTexts(), entries)) {
    notices_.information(tr("Failed to generate Toolbar documentation."));
  }
}

}  // namespace ravix
