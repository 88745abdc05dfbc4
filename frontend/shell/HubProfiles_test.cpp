// The Hub's profiles on a real Hub: a new profile takes the first free default name, switching
// and deleting (with nested folders and links that lead out of the profile), names that would
// leave the profiles folder, the profile in use, the Profiles menu, the dialogs driven by the
// mouse and by gaze (real dwell clicks of the hook library), and dialogs closed without a change,
// which leave every settings file as it was.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "Settings.h"
#include "SettingsStore.h"
#include <QTest>
#include <QWindow>
#include <vector>

#include "HubGazeFeed.h"
#include "HubTesting.h"
#include "ProgramSettings.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

// One tray balloon as the Hub would have shown it.
struct TrayMessage {
  QString title;
  QString text;
  QSystemTrayIcon::MessageIcon icon;
};

// A Hub whose tray messages the test reads.
class RecordingHub : public Hub {
 public:
  // Every balloon asked for since the last clear, in order.
  std::vector<TrayMessage> messages;

 protected:
  // Records the balloon instead of showing it, so the tests can count and read them.
  void showTrayMessage(const QString& title, const QString& text,
                       QSystemTrayIcon::MessageIcon icon) override {
    messages.push_back({title, text, icon});
  }
};

// Every file below `folder` with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder) {
  // Recurses into subfolders and includes hidden files. Each file is keyed by its path, so
  // comparing two snapshots shows any file that was written, added or removed. A file that cannot
  // be opened is left out.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) files.insert(file.fileName(), file.readAll());
  }
  return files;
}

// Entries that have an object name appear as "[name]", so the fixed entries are never mistaken for
// a profile named the same.
QStringList entryTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    texts << (action->objectName().isEmpty() ? action->text() : "[" + action->objectName() + "]");
  }
  return texts;
}

QStringList checkedEntries(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (action->isChecked()) texts << action->text();
  }
  return texts;
}

// The Ok or Cancel button of the dialog's first button box, or nullptr if the dialog has none.
QPushButton* dialogButton(ProfilesDialog& dialog, QDialogButtonBox::StandardButton which) {
  auto* box = dialog.findChild<QDialogButtonBox*>();
  return box ? box->button(which) : nullptr;
}

// The widget is shown and its window is on the screen.
void makeFile(const QString& path, const QByteArray& text = "x") {
  // Creates the parent folders first. A failed ASSERT here returns only from this helper; the
  // failure is still recorded against the test.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
  file.write(text);
}

// The name that changeProfile commits to the system settings.
QString storedCurrentProfile() {
  return systemSettings().value("Profiles/current_profile").toString();
}

class HubProfilesTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    // Beside a tracker application the device stays closed: only the gaze a test feeds counts.
    partialIntegration = true;
  }
};

TEST_F(HubProfilesTest, ANewProfileTakesTheFirstFreeNameAndTheMenuFollowsTheSwitches) {
  RecordingHub hub;
  // The default profile is in use at the start.
  ASSERT_EQ(hub.currentProfile(), "Profile");
  // With "Profile 3" taken in advance, the first free name is "Profile 2", not "Profile 3".
  ASSERT_TRUE(QDir().mkpath(profileFolder("Profile 3")));
  int refreshes = 0;
  QObject::connect(&hub, &Hub::updateGuiSettings, [&] { ++refreshes; });

  hub.on_new_profile();
  ProfilesDialog* dialog = hub.createProfileDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*dialog); }, kWaitMs))
      << "the create dialog never showed";
  EXPECT_TRUE(hub.hookThread()->clicksOnThisProcess()) << "the dialog cannot be used by gaze";
  // An empty field makes the Hub pick the default name.
  dialog->nameField()->clear();
  QTest::mouseClick(dialogButton(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);

  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess()) << "clicks stay allowed after the dialog";
  EXPECT_EQ(hub.currentProfile(), "Profile 2");
  EXPECT_EQ(storedCurrentProfile(), "Profile 2");
  EXPECT_TRUE(QFileInfo(profileFolder("Profile 2")).isDir());
  // Settings() now reads from the new profile's file.
  EXPECT_EQ(Settings().fileName(), profileSettingsFile("Profile 2"));
  EXPECT_EQ(refreshes, 1) << "the editors were not told of the new profile";
  ASSERT_EQ(hub.messages.size(), 1u);
  EXPECT_EQ(hub.messages[0].title, "Profile 2");
  EXPECT_TRUE(hub.messages[0].text.startsWith("Creating profile \"Profile 2\"."))
      << qPrintable(hub.messages[0].text);

  ASSERT_NE(hub.profilesMenu(), nullptr);
  // Both fixed entries follow the profiles; "Manage Profiles" is present because profiles exist.
  EXPECT_EQ(entryTexts(*hub.profilesMenu()), QStringList({"Profile", "Profile 2", "Profile 3",
                                                          "[Add Profile]", "[Manage Profiles]"}));
  EXPECT_EQ(checkedEntries(*hub.profilesMenu()), QStringList({"Profile 2"}));

  hub.changeProfile("Profile 3", true);
  EXPECT_EQ(hub.currentProfile(), "Profile 3");
  ASSERT_EQ(hub.messages.size(), 2u);
  EXPECT_TRUE(hub.messages[1].text.startsWith("Changing profile to \"Profile 3\"."))
      << qPrintable(hub.messages[1].text);
  EXPECT_EQ(checkedEntries(*hub.profilesMenu()), QStringList({"Profile 3"}));

  // The profile in use can be neither switched to nor deleted: nothing is said or written.
  SettingsStore::instance().flush();
  const QMap<QString, QByteArray> before = filesBelow(data_.path());
  hub.changeProfile("Profile 3", true);
  hub.changeProfile("Profile 3", false);
  EXPECT_EQ(hub.messages.size(), 2u);
  EXPECT_TRUE(QFileInfo(profileFolder("Profile 3")).isDir());
  SettingsStore::instance().flush();
  EXPECT_EQ(filesBelow(data_.path()), before);
  hub.close();
}

// A person who clicks by dwell makes a new profile: with the defaults' blink click they could
// select nothing more. A profile that already exists keeps its own click method.
TEST_F(HubProfilesTest, ANewProfileKeepsTheClickMethodOfTheProfileItWasMadeFrom) {
  // The three settings that together decide how the person clicks.
  const QStringList keys = {"Blink/enable_blink_click", "Blink/enable_long_blink_double_click",
                            "Eye_Dwell/enable_eye_dwell_click"};
  // Reads through Settings(), which follows the profile in use.
  const auto clickMethod = [&] {
    const Settings profile;
    QList<bool> values;
    for (const QString& key : keys) values.append(profile.value(key).toBool());
    return values;
  };
  {
    // Kept in its own block, so this Settings object is gone before the Hub is built and reads the
    // profile name.
    Settings system = systemSettings();
    system.setValue("Profiles/current_profile", "Dwelling");
  }
  makeFile(profileSettingsFile("Dwelling"),
           "[Blink]\nenable_blink_click=false\nenable_long_blink_double_click=false\n"
           "[Eye_Dwell]\nenable_eye_dwell_click=true\n");
  makeFile(profileSettingsFile("Blinking"),
           "[Blink]\nenable_blink_click=true\nenable_long_blink_double_click=true\n"
           "[Eye_Dwell]\nenable_eye_dwell_click=false\n");
  RecordingHub hub;
  ASSERT_EQ(hub.currentProfile(), "Dwelling");

  // Made while "Dwelling" is in use, so the new profile keeps dwell clicking.
  hub.changeProfile("Made", true);
  ASSERT_EQ(hub.currentProfile(), "Made");
  EXPECT_EQ(clickMethod(), QList<bool>({false, false, true})) << "the new profile clicks by blink";

  hub.changeProfile("Blinking", true);
  EXPECT_EQ(clickMethod(), QList<bool>({true, true, false}))
      << "switching to an existing profile changed its click method";
  // Made while "Blinking" is in use, so this one takes blink clicking instead.
  hub.changeProfile("Made from blinking", true);
  EXPECT_EQ(clickMethod(), QList<bool>({true, true, false}));
  hub.close();
}

TEST_F(HubProfilesTest, NamesThatWouldLeaveTheProfilesFolderAreRefused) {
  RecordingHub hub;
  // A folder beside the profiles folder that a name such as "../Escape" could reach.
  makeFile(data_.path() + "/Escape/keep.txt");
  SettingsStore::instance().flush();
  const QMap<QString, QByteArray> before = filesBelow(data_.path());
  // The folder above the profiles folder; it must still be there after ".." is refused for
  // deletion.
  const QString outside = QDir(profilesFolder() + "/..").absolutePath();
  // Each name is tried both as a switch and as a deletion. Each try must give exactly one Warning
  // balloon and leave every file and the profile in use as they were.
  for (const char* name : {"", ".", "..", "../Escape", "Anna/..", "a/b", "/tmp"}) {
    for (const bool switchTo : {true, false}) {
      SCOPED_TRACE(std::string(name) + (switchTo ? " (switch)" : " (delete)"));
      hub.messages.clear();
      hub.changeProfile(QString::fromUtf8(name), switchTo);
      EXPECT_EQ(hub.currentProfile(), "Profile");
      EXPECT_EQ(storedCurrentProfile(), "Profile");
      ASSERT_EQ(hub.messages.size(), 1u) << "the refusal is not told";
      EXPECT_EQ(hub.messages[0].icon, QSystemTrayIcon::Warning);
      EXPECT_TRUE(QFileInfo(profileFolder("Profile")).isDir());
      EXPECT_TRUE(QFileInfo::exists(data_.path() + "/Escape/keep.txt"));
      EXPECT_FALSE(QFileInfo::exists(profilesFolder() + "/a"));
      SettingsStore::instance().flush();
      EXPECT_EQ(filesBelow(data_.path()), before);
    }
  }
  EXPECT_TRUE(QFileInfo(outside).isDir());

  // The name field lets ".." be typed; accepting it refuses it the same way.
  hub.on_new_profile();
  ProfilesDialog* dialog = hub.createProfileDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->nameField()->clear();
  // The text is typed key by key, as a person would enter it, rather than set directly.
  QTest::keyClicks(dialog->nameField(), "..");
  ASSERT_EQ(dialog->nameField()->text(), "..");
  hub.messages.clear();
  QTest::mouseClick(dialogButton(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(hub.currentProfile(), "Profile");
  EXPECT_EQ(hub.messages.size(), 1u);
  SettingsStore::instance().flush();
  EXPECT_EQ(filesBelow(data_.path()), before);
  hub.close();
}

TEST_F(HubProfilesTest, DeletingRemovesNestedAndLinkedEntriesButNotWhatTheLinksLeadTo) {
  RecordingHub hub;
  const QString old = profileFolder("Old");
  // Nested folders and a hidden file, which the removal must take along with the profile.
  makeFile(old + "/Morvane/Ravix.ini", "[Hub]\ncolor=#123\n");
  makeFile(old + "/.hidden");
  makeFile(old + "/calibration/older/calibration.dat");
  const QString outside = data_.path() + "/outside";
  makeFile(outside + "/kept/file.txt", "keep me");
  // Links inside the profile that point to a folder and to a file outside it. The links go with
  // the profile; their targets stay.
  ASSERT_TRUE(QFile::link(outside + "/kept", old + "/to-folder"));
  ASSERT_TRUE(QFile::link(outside + "/kept", old + "/calibration/to-folder"));
  ASSERT_TRUE(QFile::link(outside + "/kept/file.txt", old + "/to-file"));
  // A profile that is itself a link to a folder elsewhere.
  ASSERT_TRUE(QFile::link(outside + "/kept", profileFolder("Linked")));

  hub.on_delete_profile();
  ProfilesDialog* dialog = hub.deleteProfileDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*dialog); }, kWaitMs))
      << "the delete dialog never showed";
  QListWidget* list = dialog->profileList();
  const QList<QListWidgetItem*> found = list->findItems("Old", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << "the list does not offer the profile Old";
  list->scrollToItem(found[0]);
  // The row is chosen with a real mouse click, which selects it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  QTest::mouseClick(dialogButton(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);

  EXPECT_FALSE(dialog->isVisible());
  // isSymLink is checked as well, because exists() is false for a link whose target is gone.
  EXPECT_FALSE(QFileInfo(old).exists() || QFileInfo(old).isSymLink());
  QFile kept(outside + "/kept/file.txt");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the removal followed a link out of the profile";
  EXPECT_EQ(kept.readAll(), "keep me");
  ASSERT_EQ(hub.messages.size(), 1u);
  EXPECT_EQ(hub.messages[0].title, "Old");
  EXPECT_EQ(hub.messages[0].icon, QSystemTrayIcon::Information);
  EXPECT_TRUE(hub.messages[0].text.startsWith("Removing profile \"Old\"."));
  EXPECT_FALSE(entryTexts(*hub.profilesMenu()).contains("Old"));

  // Deleting "Linked" removes the link itself, not the folder it points to.
  hub.changeProfile("Linked", false);
  EXPECT_FALSE(QFileInfo(profileFolder("Linked")).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside + "/kept/file.txt")) << "a linked profile's target went";

  // A profile whose folder has gone already: nothing is removed, the balloon is still shown.
  hub.messages.clear();
  hub.changeProfile("Gone", false);
  ASSERT_EQ(hub.messages.size(), 1u);
  EXPECT_TRUE(hub.messages[0].text.startsWith("Removing profile \"Gone\"."));
  EXPECT_TRUE(QFileInfo(profilesFolder()).isDir());
  EXPECT_TRUE(QFileInfo(profileFolder("Profile")).isDir());
  hub.close();
}

TEST_F(HubProfilesTest, ClosingTheDialogsWithoutAChangeWritesNothing) {
  RecordingHub hub;
  ASSERT_TRUE(QDir().mkpath(profileFolder("Other")));
  SettingsStore::instance().flush();
  const QMap<QString, QByteArray> before = filesBelow(data_.path());
  ASSERT_FALSE(before.isEmpty());

  hub.on_new_profile();
  ProfilesDialog* create = hub.createProfileDialog();
  ASSERT_NE(create, nullptr);
  QTest::mouseClick(dialogButton(*create, QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_FALSE(create->isVisible());

  hub.on_delete_profile();
  ProfilesDialog* remove = hub.deleteProfileDialog();
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(create->isVisible());
  remove->close();
  // Closing a dialog withdraws the hook thread's permission to click on this process.
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess()) << "clicks stay allowed after a close";

  // A row that is only current (the list makes its first row current when it takes the focus)
  // is no choice: accepting deletes nothing.
  hub.on_delete_profile();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*remove); }, kWaitMs))
      << "the delete dialog never showed again";
  // NoUpdate makes the first row current without selecting it.
  remove->profileList()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  ASSERT_TRUE(remove->profileList()->currentItem());
  QTest::mouseClick(dialogButton(*remove, QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_FALSE(remove->isVisible());
  ASSERT_EQ(hub.messages.size(), 1u);
  EXPECT_EQ(hub.messages[0].title, "Manage Profiles");
  EXPECT_EQ(hub.messages[0].text, "No changes made.");

  hub.on_new_profile();
  // Escape closes the create dialog, just as Cancel does.
  QTest::keyClick(create, Qt::Key_Escape);
  EXPECT_FALSE(create->isVisible());

  SettingsStore::instance().flush();
  EXPECT_EQ(filesBelow(data_.path()), before);
  EXPECT_TRUE(QFileInfo(profileFolder("Other")).isDir());
  EXPECT_EQ(hub.currentProfile(), "Profile");
  hub.close();
}

// The Profiles menu shown with the pointer on `entry`; false when it did not show in time.
bool showMenuAt(Hub& hub, QMenu& menu, QAction& entry) {
  // The menu pops up away from the corner. The pointer is then moved onto the entry, because
  // handleProfilesMenuHook also requires the menu to be under the mouse.
  menu.popup(hub.desktopRect().center() - QPoint(100, 100));
  if (!processEventsUntil([&] { return isExposed(menu); }, kWaitMs)) return false;
  QCursor::setPos(menu.mapToGlobal(menu.actionGeometry(&entry).center()));
  return processEventsUntil([&] { return menu.underMouse(); }, kWaitMs);
}

// Profile entries are matched by their text, and the fixed entries by their object name.
QAction* menuEntry(QMenu& menu, const QString& textOrName) {
  for (QAction* action : menu.actions()) {
    if (action->text() == textOrName || action->objectName() == textOrName) return action;
  }
  return nullptr;
}

TEST_F(HubProfilesTest, AGazeOnTheProfilesMenuSwitchesToTheProfileOrOpensTheDialog) {
  RecordingHub hub;
  ASSERT_TRUE(QDir().mkpath(profileFolder("Anna")));
  hub.updateProfilesMenu();
  QMenu* menu = hub.profilesMenu();
  ASSERT_NE(menu, nullptr);
  QAction* anna = menuEntry(*menu, "Anna");
  ASSERT_NE(anna, nullptr);
  ASSERT_TRUE(showMenuAt(hub, *menu, *anna)) << "the menu never showed under the pointer";
  const QPoint at = menu->mapToGlobal(menu->actionGeometry(anna).center());

  // A dwell still running, or a gesture that gives no action, only belongs to the menu.
  hub.handleHook(at, 50, HAKMAR_EVENT_DWELL, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, {});
  hub.handleHook(at, kHakmarProgressNone, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                 {});
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(hub.currentProfile(), "Profile");

  // A completed dwell click switches to the profile under the gaze and hides the menu.
  hub.handleHook(at, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE, {});
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(hub.currentProfile(), "Anna");
  EXPECT_EQ(storedCurrentProfile(), "Anna");

  QAction* manage = menuEntry(*menu, "Manage Profiles");
  ASSERT_NE(manage, nullptr);
  ASSERT_TRUE(showMenuAt(hub, *menu, *manage)) << "the menu never showed again under the pointer";
  hub.handleHook(menu->mapToGlobal(menu->actionGeometry(manage).center()), 100, HAKMAR_EVENT_DWELL,
                 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE, {});
  EXPECT_FALSE(menu->isVisible());
  ASSERT_NE(hub.deleteProfileDialog(), nullptr);
  EXPECT_TRUE(hub.deleteProfileDialog()->isVisible()) << "Manage Profiles opened no dialog";
  hub.close();
}

// The dialogs used by gaze: the hook library's dwell clicks reach them while they are shown.
class HubProfilesByGazeTest : public HubProfilesTest {
 protected:
  void SetUp() override {
    HubProfilesTest::SetUp();
    // Short dwell clicks, so that a steady gaze clicks within the wait.
    setShortDwellClicks();
  }
  // Looks at the centre of `target` (in `widget`'s coordinates) until `done` holds.
  static bool lookUntil(QWidget& widget, const QRect& target, const std::function<bool()>& done) {
    // The gaze is fed through the hook library's own test entry point; without it, the lookUntil
    // helper gives up.
    auto* inject =
        hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
    if (inject == nullptr) return false;
    return processEventsUntil(
        [&] {
          // A gaze sample is fed only while the widget is on the screen. The target's centre is
          // mapped to screen coordinates on every pass, so a widget that moves is still followed.
          if (isExposed(widget)) {
            const QPoint centre = widget.mapToGlobal(target.center());
            inject(platform::nowMs(), centre.x(), centre.y(), true, true, true);
          }
          processEventsFor(kGazeSampleMs);
          return done();
        },
        kWaitMs);
  }
};

TEST_F(HubProfilesByGazeTest, TheDialogsAreUsedByDwellClicks) {
  RecordingHub hub;
  // Gazes are fed only after the hook thread has its hooks, so the first samples are not lost.
  ASSERT_TRUE(
      processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_KEYBOARD_HOOK) != 0; }, kWaitMs))
      << "the hook thread never started its hooks";
  ASSERT_TRUE(QDir().mkpath(profileFolder("Old")));

  hub.on_delete_profile();
  ProfilesDialog* remove = hub.deleteProfileDialog();
  ASSERT_NE(remove, nullptr);
  QListWidget* list = remove->profileList();
  const QList<QListWidgetItem*> found = list->findItems("Old", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*remove); }, kWaitMs))
      << "the delete dialog never showed";
  // Looks at the row until a dwell click selects it; a selection is what delete_profile needs.
  ASSERT_TRUE(lookUntil(*list->viewport(), list->visualItemRect(found[0]), [&] {
    return found[0]->isSelected();
  })) << "looked at the row Old for 10 s waiting for a dwell click to choose it";
  QPushButton* removeOk = dialogButton(*remove, QDialogButtonBox::Ok);
  ASSERT_TRUE(lookUntil(*removeOk, removeOk->rect(), [&] { return !remove->isVisible(); }))
      << "looked at the delete dialog's OK for 10 s waiting for a dwell click to accept it";
  EXPECT_FALSE(QFileInfo::exists(profileFolder("Old")));
  EXPECT_TRUE(QFileInfo(profileFolder("Profile")).isDir());
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess());

  // The new profile starts with the default settings (no dwell clicks): it is made last.
  hub.on_new_profile();
  ProfilesDialog* create = hub.createProfileDialog();
  ASSERT_NE(create, nullptr);
  create->nameField()->clear();
  QPushButton* ok = dialogButton(*create, QDialogButtonBox::Ok);
  ASSERT_TRUE(lookUntil(*ok, ok->rect(), [&] { return !create->isVisible(); }))
      << "looked at the create dialog's OK for 10 s waiting for a dwell click to accept it";
  EXPECT_EQ(hub.currentProfile(), "Profile 2");
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess());

  hub.close();
}

}  // namespace
}  // namespace ravix
