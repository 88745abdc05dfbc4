// The tray menu without a Hub: its entries in their order with and without the verbose option,
// and the entries the hidden-settings list takes away, by text or by object name.
#include "TrayMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "TestApplication.h"

namespace ravix {
namespace {

// The entries as the gaze dispatch compares them; a separator shows as "|".
QStringList entryNames(const QMenu& menu) {
  QStringList names;
  for (const QAction* entry : menu.actions()) {
    names << (entry->isSeparator() ? QStringLiteral("|") : trayEntryName(entry->text()));
  }
  return names;
}

class TrayMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    actions_ = createTrayActions(&owner_, true);
    profiles_.setTitle(QStringLiteral("Profiles"));
  }

  QApplication& application_ = testApplication();
  QObject owner_;
  TrayActions actions_;
  QMenu profiles_;
  QMenu menu_;
};

TEST_F(TrayMenuTest, TheEntriesComeInTheirOrderAndTheLogEntryOnlyWhenVerbose) {
  struct Case {
    bool verbose;
    QStringList names;
  };
  const Case cases[] = {
      {false,
       {"About Ravix", "Feedback", "Help", "|", "Profiles", "|", "Extras", "Edit INI File",
        "Show Tips", "Settings", "|", "Restart", "Exit"}},
      {true,
       {"About Ravix", "Feedback", "Help", "|", "Profiles", "|", "Extras", "Edit INI File",
        "Open Log File", "Show Tips", "Settings", "|", "Restart", "Exit"}},
  };
  for (const Case& c : cases) {
    QMenu menu;
    fillTrayMenu(menu, actions_, profiles_, c.verbose);
    EXPECT_EQ(entryNames(menu), c.names) << "verbose " << c.verbose;
    EXPECT_EQ(menu.actions().at(4), profiles_.menuAction());
    EXPECT_EQ(profiles_.menuAction()->objectName(), "Profiles")
        << "the gaze dispatch finds the Profiles entry by this name";
  }
}

TEST_F(TrayMenuTest, TheActionsCarryTheirNamesChecksAndPictures) {
  EXPECT_TRUE(actions_.showTips->isCheckable());
  EXPECT_TRUE(actions_.showTips->isChecked()) << "Hub/show_tips was given as true";
  EXPECT_FALSE(createTrayActions(&owner_, false).showTips->isChecked());
  EXPECT_TRUE(actions_.updateOnExit->isCheckable());
  EXPECT_FALSE(actions_.updateOnExit->isChecked());
  const struct {
    QAction* action;
    const char* objectName;
  } named[] = {{actions_.exit, "Exit"},
               {actions_.restart, "Restart"},
               {actions_.editIni, "Edit INI File"},
               {actions_.openLog, "Open Log File"},
               {actions_.applyIni, "Apply INI File Changes"},
               {actions_.feedback, "Feedback"},
               {actions_.restoreDefaults, "Restore Defaults"},
               {actions_.updateOnExit, "Update on exit"},
               {actions_.about, "About Ravix"},
               {actions_.help, "Help"},
               {actions_.extras, "Extras"},
               {actions_.settings, ""},
               {actions_.showTips, ""}};
  for (const auto& n : named) {
    EXPECT_EQ(n.action->objectName(), QLatin1String(n.objectName)) << n.objectName;
  }
  // The pictures are compiled into the program (and the extras picture lies beside it).
  for (QAction* pictured : {actions_.feedback, actions_.about, actions_.help, actions_.extras}) {
    EXPECT_FALSE(pictured->icon().pixmap(32).isNull()) << pictured->objectName().toStdString();
  }
  for (const TrayPicture picture :
       {TrayPicture::Tracking, TrayPicture::Paused, TrayPicture::Exiting}) {
    EXPECT_FALSE(trayPicture(picture).pixmap(32).isNull())
        << trayPicturePath(picture).toStdString();
  }
}

TEST_F(TrayMenuTest, TheHiddenSettingsListTakesAwayTheEntriesItNames) {
  struct Case {
    const char* name;
    QStringList hidden;
    QStringList removed;   // the entries gone from the menu
    QStringList leftOver;  // what stays in the list for others to use
  };
  const Case cases[] = {
      {"by text", {"Restart"}, {"Restart"}, {}},
      {"the Profiles menu", {"Profiles"}, {"Profiles"}, {}},
      {"names of settings stay for the settings window",
       {"Gain", "Restart", "Exit", "Field of View Height"},
       {"Restart", "Exit"},
       {"Gain", "Field of View Height"}},
      // An entry is taken away once, and takes its name out of the list once.
      {"a name twice", {"Settings", "Settings"}, {"Settings"}, {"Settings"}},
      // Separators have no text: an empty name never matches them.
      {"an empty name", {""}, {}, {""}},
      // Open Log File is not in the menu without the verbose option: its name stays.
      {"an entry not in the menu", {"Open Log File"}, {}, {"Open Log File"}},
  };
  for (const Case& c : cases) {
    QMenu menu;
    fillTrayMenu(menu, actions_, profiles_, false);
    QStringList before = entryNames(menu);
    QStringList hidden = c.hidden;
    const QStringList kept = removeHiddenTrayEntries(menu, hidden);
    for (const QString& gone : c.removed) before.removeOne(gone);
    EXPECT_EQ(entryNames(menu), before) << c.name;
    EXPECT_EQ(hidden, c.leftOver) << c.name;
    before.removeAll(QStringLiteral("|"));
    EXPECT_EQ(kept, before) << c.name << ": the entries that stay are logged";
  }
}

// A translated menu shows other texts; the object names stay, so the list still finds them.
TEST_F(TrayMenuTest, ATranslatedEntryIsFoundByItsObjectName) {
  QMenu menu;
  fillTrayMenu(menu, actions_, profiles_, false);
  actions_.about->setText(QStringLiteral(" Über Ravix"));
  QStringList hidden{"About Ravix"};
  removeHiddenTrayEntries(menu, hidden);
  EXPECT_FALSE(menu.actions().contains(actions_.about));
  EXPECT_TRUE(hidden.isEmpty());
}

}  // namespace
}  // namespace ravix
