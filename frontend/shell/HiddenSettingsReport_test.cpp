// The settings window's report of hidden-settings names nothing hides: names of the tray menu's
// entries are left to the tray without a critical line, any other name is still reported; and
// every name left to the tray really takes an entry out of the tray menu.
#include "HiddenSettingsReport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "LogRecorder.h"
#include "TestApplication.h"
#include "TrayMenu.h"

namespace ravix {
namespace {

const QString kUnableToHide = QStringLiteral("Unable to hide setting named");

class HiddenSettingsReportTest : public ::testing::Test {
 protected:
  QApplication& application_ = testApplication();
};

TEST_F(HiddenSettingsReportTest, TheTraysNamesAreLeftToItAndOnlyNamesNothingKnowsAreReported) {
  struct Case {
    const char* name;
    bool verbose;
    bool reported;
  };
  const Case cases[] = {
      {"Restart", false, false},
      {"Exit", false, false},
      {"About Ravix", false, false},  // by its object name as well as by its text
      {"Profiles", false, false},
      {"Show Tips", false, false},  // by its text: it has no object name
      // Only in the menu with the verbose option.
      {"Open Log File", true, false},
      {"Open Log File", false, true},
      // Actions that are never in the menu: the tray cannot take them away.
      {"Restore Defaults", false, true},
      {"Apply INI File Changes", true, true},
      {"Field of View Width", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.verbose ? ", verbose" : ""));
    testing::LogRecorder log;
    const QStringList reported =
        reportSettingsNothingHides({QString::fromLatin1(c.name)}, c.verbose);
    EXPECT_EQ(reported.contains(QLatin1String(c.name)), c.reported);
    EXPECT_EQ(log.countContaining(kUnableToHide), c.reported ? 1 : 0) << log.text().toStdString();
    if (c.reported) {
      EXPECT_TRUE(log.text().contains(QLatin1String(c.name)));
    }
  }
}

TEST_F(HiddenSettingsReportTest, EveryNameLeftToTheTrayTakesAnEntryOutOfItsMenu) {
  for (const bool verbose : {false, true}) {
    QObject owner;
    const TrayActions actions = createTrayActions(&owner, true);
    QMenu profiles(profilesMenuTitle());
    for (const QString& name : trayEntryNames(verbose)) {
      QMenu menu;
      fillTrayMenu(menu, actions, profiles, verbose);
      const qsizetype entries = menu.actions().size();
      QStringList hidden{name};
      removeHiddenTrayEntries(menu, hidden);
      EXPECT_EQ(menu.actions().size(), entries - 1)
          << name.toStdString() << " took no entry away (verbose " << verbose << ")";
      EXPECT_TRUE(hidden.isEmpty()) << name.toStdString();
    }
  }
}

}  // namespace
}  // namespace ravix
