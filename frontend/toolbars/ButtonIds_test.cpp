// The button-id vocabulary both ways: every named id makes its class with its object name and
// icon, and its selection reaches the toolbar-manager signal the table names; every button
// class is reached from the ids the table gives it. Then the ids' letter case, placeholders,
// the arguments of scroll, resize and open-URL buttons, and the key-stroke ids.
#include "ButtonIds.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>
#include <map>
#include <set>

#include "ActionWidgets.h"
#include "RavixKeyStrokeWidget.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"
#include "VocabularyNames.h"

namespace ravix {
namespace {

// Each test starts with the test application and a reset toolbar pass state. The click buttons
// keep their states and the left click's first-read flag in that shared pass state, not in the
// widget, so without the reset one test's buttons would carry state into the next.
class ButtonIdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
  }
  // Scrolling on and horizontal scrolling supported, so every named id gets its real button and
  // never a placeholder.
  const ButtonConditions everythingAvailable{true, true};
};

// The index of the manager's signal or slot with this normalised signature, or -1.
int managerMethod(const QObject& manager, const char* signature) {
  // Normalising first lets a table signature match however it is spaced. indexOfMethod finds
  // signals and slots alike, so a name the manager lacks shows as -1 below.
  return manager.metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature));
}

TEST_F(ButtonIdsTest, EveryNamedIdMakesItsClassWithItsNameAndIconAndReachesItsManagerSignal) {
  for (const ButtonIdEntry& entry : namedButtonIds()) {
    SCOPED_TRACE(entry.id);
    const auto button = createButton(QLatin1String(entry.id), {}, everythingAvailable);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->metaObject()->className(), entry.className);
    if (entry.objectName) {
      EXPECT_EQ(button->objectName(), QLatin1String(entry.objectName));
    }
    const QString icon = QStringLiteral("./images/") + QLatin1String(entry.iconFile);
    // The cursor-hiding button's help text names a picture of its own; it paints the icon.
    if (QLatin1String(entry.id) != QLatin1String("TOGGLE_HIDE_CURSOR")) {
      EXPECT_TRUE(button->getIconPath().startsWith(icon)) << button->getIconPath().toStdString();
    }
    // Click kinds have no manager signal because their requests go through the action queues, so
    // only their class, name and icon are checked.
    if (!entry.managerSignal) continue;

    // A fresh manager for each entry, so one id's selection cannot add to another id's count.
    ToolbarManagerForTesting manager;
    const int method = managerMethod(manager, entry.managerSignal);
    ASSERT_GE(method, 0) << "the manager has no " << entry.managerSignal;
    button->connectToToolbar(&manager);
    // Some entries name a slot, which QSignalSpy cannot watch. For those the test counts the
    // manager's recorded requests instead, and exactly one stands for the selection having
    // arrived.
    if (manager.metaObject()->method(method).methodType() == QMetaMethod::Slot) {
      button->select();
      EXPECT_EQ(manager.requests.size(), 1) << manager.requests.join(';').toStdString();
      continue;
    }
    // The table gives only a signature string, so the spy is built from the meta-method found
    // above rather than from a member pointer.
    QSignalSpy spy(&manager, manager.metaObject()->method(method));
    button->select();
    EXPECT_EQ(spy.count(), 1) << "selecting did not reach " << entry.managerSignal;
  }
}

TEST_F(ButtonIdsTest, EveryButtonClassIsReachedOnlyFromItsOwnIds) {
  // Reverse map from class name to the ids that made it; the checks below read the table from the
  // class side.
  std::map<std::string, std::set<std::string>> idsOfClass;
  for (const ButtonIdEntry& entry : namedButtonIds()) {
    const auto button = createButton(QLatin1String(entry.id), {}, everythingAvailable);
    idsOfClass[button->metaObject()->className()].insert(entry.id);
  }
  // These are the only classes the table lets several ids share: the two keyboard ids and the four
  // scroll directions. Every other class must come from exactly one id.
  const std::map<std::string, std::set<std::string>> shared = {
      {"ravix::RavixShowHideOSK", {"OSK", "ON_SCREEN_KEYBOARD"}},
      {"ravix::RavixSingleShotScrollWidget",
       {"SCROLL_UP", "SCROLL_DOWN", "SCROLL_LEFT", "SCROLL_RIGHT"}},
  };
  for (const auto& [className, ids] : idsOfClass) {
    const auto expected = shared.find(className);
    if (expected != shared.end()) {
      EXPECT_EQ(ids, expected->second) << className;
    } else {
      EXPECT_EQ(ids.size(), 1u) << className << " is made by more than one id";
    }
  }
  // A named id making a key-stroke button would mean the lookup missed it and createButton treated
  // it as a custom id.
  EXPECT_EQ(idsOfClass.count("ravix::RavixKeyStrokeWidget"), 0u)
      << "a named id fell through to a key-stroke button";
  // With everythingAvailable no named id may fall back to a placeholder.
  EXPECT_EQ(idsOfClass.count("ravix::RavixDummyWidget"), 0u);
}

TEST_F(ButtonIdsTest, IdsAreComparedUpperCasedButNotTrimmed) {
  // "left_click" and "Osk" match named entries after upper-casing. "find" matches no named id, so
  // it becomes a key-stroke button titled by its id. " LEFT_CLICK " misses because the blanks
  // stay, yet its title trims them to "left click".
  const struct {
    const char* id;
    const char* className;
    const char* objectName;
  } cases[] = {
      {"left_click", "ravix::RavixLeftClickTriggerWidget", "Left Click"},
      {"Osk", "ravix::RavixShowHideOSK", "On Screen Keyboard"},
      {"find", "ravix::RavixKeyStrokeWidget", "find"},
      {" LEFT_CLICK ", "ravix::RavixKeyStrokeWidget", "left click"},
  };
  for (const auto& c : cases) {
    const auto button = createButton(QLatin1String(c.id), {}, everythingAvailable);
    EXPECT_STREQ(button->metaObject()->className(), c.className) << c.id;
    EXPECT_EQ(button->objectName(), QLatin1String(c.objectName)) << c.id;
  }
  // A custom id keeps its blanks in the icon name, as the layout format says.
  EXPECT_EQ(keyStrokeIconPath(QStringLiteral(" LEFT_CLICK ")),
            QStringLiteral("./images/kIcon_ left_click .png"));
}

TEST_F(ButtonIdsTest, WithoutScrollingTheScrollingTogglesArePlaceholdersThatSaySo) {
  // Horizontal scrolling is supported here, yet all three toggles still become placeholders, so
  // the scrolling setting alone decides for the horizontal ones too.
  const ButtonConditions noScrolling{false, true};
  const struct {
    const char* id;
    const char* message;
  } cases[] = {
      {"TOGGLE_SCROLLING", "The toggle scrolling button is coming soon."},
      {"TOGGLE_HORIZONTAL_SCROLLING", "Horizontal scrolling is not supported on XP."},
      {"TOGGLE_BIDIRECTIONAL_SCROLLING", "Horizontal scrolling is not supported on XP."},
  };
  for (const auto& c : cases) {
    const auto button = createButton(QLatin1String(c.id), {}, noScrolling);
    // qobject_cast checks the real class, so a real toggle fails here rather than at selection.
    auto* dummy = qobject_cast<RavixDummyWidget*>(button.get());
    ASSERT_NE(dummy, nullptr) << c.id;
    ToolbarManagerForTesting manager;
    dummy->connectToToolbar(&manager);
    // A placeholder's selection only sends its text to the manager's message signal, read back as
    // the first argument.
    QSignalSpy spy(&manager, &ToolbarManagerForTesting::message);
    dummy->select();
    ASSERT_EQ(spy.count(), 1) << c.id;
    EXPECT_EQ(spy.at(0).at(0).toString(), QLatin1String(c.message)) << c.id;
  }
  // Single scroll steps do not depend on the scrolling setting.
  EXPECT_NE(qobject_cast<RavixSingleShotScrollWidget*>(
                createButton(QStringLiteral("SCROLL_LEFT"), {}, noScrolling).get()),
            nullptr);
}

TEST_F(ButtonIdsTest, ScrollButtonsEmitSignedLineCountsToTheirDirectionsSignal) {
  // Down and left emit the negative size of LINES whatever its sign (5 gives -5, -3 stays -3); up
  // and right pass a positive count through. The object name shows the emitted value, e.g. "Scroll
  // Down -5".
  const struct {
    const char* id;
    double lines;
    double emitted;
    bool vertical;
    const char* objectName;
  } cases[] = {
      {"SCROLL_UP", 5, 5, true, "Scroll Up 5"},
      {"SCROLL_DOWN", 5, -5, true, "Scroll Down -5"},
      {"SCROLL_DOWN", -3, -3, true, "Scroll Down -3"},
      {"SCROLL_LEFT", 3, -3, false, "Scroll Left -3"},
      {"SCROLL_LEFT", -3, -3, false, "Scroll Left -3"},
      {"SCROLL_RIGHT", 3, 3, false, "Scroll Right 3"},
  };
  for (const auto& c : cases) {
    ButtonArguments arguments;
    arguments.lines = c.lines;
    const auto button = createButton(QLatin1String(c.id), arguments, everythingAvailable);
    EXPECT_EQ(button->objectName(), QLatin1String(c.objectName)) << c.id << " " << c.lines;
    ToolbarManagerForTesting manager;
    button->connectToToolbar(&manager);
    QSignalSpy vertical(&manager, &ToolbarManagerForTesting::doSmoothScroll);
    QSignalSpy horizontal(&manager, &ToolbarManagerForTesting::doSmoothHScroll);
    button->select();
    QSignalSpy& expected = c.vertical ? vertical : horizontal;
    ASSERT_EQ(expected.count(), 1) << c.id << " " << c.lines;
    EXPECT_EQ(expected.at(0).at(0).toDouble(), c.emitted) << c.id << " " << c.lines;
    // The other direction's signal must stay silent, so a button never scrolls both ways.
    EXPECT_EQ((c.vertical ? horizontal : vertical).count(), 0) << c.id;
  }
}

TEST_F(ButtonIdsTest, AlignmentWordsGiveTheLayoutFormatsFlags) {
  // Input is trimmed and lower-cased into the text. "tall" and "wide" give only their mask, so
  // "left tall" loses AlignLeft. "center" gives both centre flags. An unknown word gives no flags
  // but keeps its text.
  const struct {
    const char* text;
    const char* alignmentText;
    int flags;
  } cases[] = {
      {"Left", "left", Qt::AlignLeft},
      {" top hcenter ", "top hcenter", Qt::AlignTop | Qt::AlignHCenter},
      {"center", "center", Qt::AlignCenter},
      {"right vcenter", "right vcenter", Qt::AlignRight | Qt::AlignVCenter},
      {"left tall", "left tall", 0x20 | 0x40 | 0x80},  // top, bottom, vertical centre only
      {"wide", "wide", 0x1 | 0x2 | 0x4 | 0x8 | 0x10},
      {"bottom", "bottom", Qt::AlignBottom},
      {"nowhere", "nowhere", 0},
  };
  for (const auto& c : cases) {
    const ParsedAlignment parsed = parseAlignment(QLatin1String(c.text));
    EXPECT_EQ(parsed.text, QLatin1String(c.alignmentText)) << c.text;
    EXPECT_EQ(int(parsed.alignment), c.flags) << c.text;
  }
  EXPECT_NE(kLayoutVerticalMask, int(Qt::AlignVertical_Mask))
      << "if Qt's mask matches the format's again, the literal mask may go";

  // A resize button uses both parts of the parse: the text names its icon ("top" gives
  // kIcon_resize_top.png), and the flags go out unchanged with doResizeForegroundWindow.
  ButtonArguments arguments;
  const ParsedAlignment top = parseAlignment(QStringLiteral("top"));
  arguments.alignmentText = top.text;
  arguments.alignment = top.alignment;
  const auto button =
      createButton(QStringLiteral("RESIZE_ACTIVE_WINDOW"), arguments, everythingAvailable);
  EXPECT_EQ(button->getIconPath(), QStringLiteral("./images/kIcon_resize_top.png"));
  EXPECT_TRUE(button->toolTip().isEmpty()) << "only left, center and right have texts";
  ToolbarManagerForTesting manager;
  button->connectToToolbar(&manager);
  QSignalSpy spy(&manager, &ToolbarManagerForTesting::doResizeForegroundWindow);
  button->select();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignTop));
}

TEST_F(ButtonIdsTest, AnOpenUrlButtonLaunchesItsAddressWithItsCaseKept) {
  ButtonArguments arguments;
  // Capitals and is64 are set together, to check that the id's upper-casing never reaches the
  // address and that the flag travels as launchExe's first argument.
  arguments.url = QStringLiteral("/opt/Tools/MyApp");
  arguments.is64 = true;
  const auto button = createButton(QStringLiteral("OPEN_URL"), arguments, everythingAvailable);
  ToolbarManagerForTesting manager;
  button->connectToToolbar(&manager);
  QSignalSpy spy(&manager, &ToolbarManagerForTesting::launchExe);
  button->select();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_TRUE(spy.at(0).at(0).toBool());
  EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("/opt/Tools/MyApp"));
  // The name's tail: the rightmost k characters, k the index of the first "/" or "\".
  EXPECT_EQ(RavixOpenUrlWidget(QStringLiteral("c:\\tools\\app.exe"), false, QString(), nullptr)
                .objectName(),
            QStringLiteral("Open_Url xe"));
}

TEST_F(ButtonIdsTest, KeyStrokeIdsSendKeysThatTheKeyNameTableKnows) {
  for (const KeyStrokeId& entry : keyStrokeIds()) {
    SCOPED_TRACE(entry.id);
    const auto button = createButton(QLatin1String(entry.id), {}, everythingAvailable);
    auto* keyStroke = qobject_cast<RavixKeyStrokeWidget*>(button.get());
    ASSERT_NE(keyStroke, nullptr);
    EXPECT_EQ(keyStroke->objectName(), titleFromId(QLatin1String(entry.id)));
    EXPECT_EQ(keyStroke->getIconPath(), keyStrokeIconPath(QLatin1String(entry.id)));
    EXPECT_EQ(keyStroke->toolTip().isEmpty(), entry.toolTip == nullptr);
    // A key list such as "a+b" is split on "+", and each part must be a name keyCodeFromName
    // knows, where 0 means unknown.
    for (const QString& key : QString::fromLatin1(entry.keys).split(QLatin1Char('+'))) {
      EXPECT_NE(keyCodeFromName(key), 0u) << "the key name " << key.toStdString() << " is unknown";
    }
  }
  // FIND is checked against literal values, so the helpers are not only compared with themselves.
  const auto find = createButton(QStringLiteral("FIND"), {}, everythingAvailable);
  EXPECT_EQ(find->toolTip(), QStringLiteral("Find"));
  EXPECT_EQ(find->getIconPath(), QStringLiteral("./images/kIcon_find.png"));
}

TEST_F(ButtonIdsTest, TheTitleOfAnIdIsLowerCaseWithBlanks) {
  EXPECT_EQ(titleFromId(QStringLiteral("TASK_MANAGER")), QStringLiteral("task manager"));
  EXPECT_EQ(titleFromId(QStringLiteral(" SELECT_ALL ")), QStringLiteral("select all"));
  // Only the ends are trimmed, and each "_" becomes its own blank, so a doubled underscore leaves
  // two blanks.
  EXPECT_EQ(titleFromId(QStringLiteral("A__B")), QStringLiteral("a  b"));
  // Lower-casing covers non-ASCII letters as well.
  EXPECT_EQ(titleFromId(QString::fromUtf8("GRÖSSE_ÄNDERN")), QString::fromUtf8("grösse ändern"));
}

}  // namespace
}  // namespace ravix
