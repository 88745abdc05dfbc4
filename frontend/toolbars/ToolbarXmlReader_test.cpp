// The layout reader against small layout files: the tree it builds (tabs, rows, icons, buttons,
// hot spots and their links) for hand-edited oddities, and the error, with its place, for files
// that cannot be read or parsed.
#include "ToolbarXmlReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ActionWidgets.h"
#include "MutationFuzz.h"
#include "RavixKeyStrokeWidget.h"
#include "RavixToolbarRow.h"
#include "ToolbarLayoutFiles.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"
#include "ToolbarRowIcon.h"

namespace ravix {
namespace {

// TOOLBARS_TESTDATA_DIR is pasted to "/" by string-literal concatenation.
QString fixture(const char* name) {
  return QStringLiteral(TOOLBARS_TESTDATA_DIR "/") + QLatin1String(name);
}

// A tab has no object name, so it is shown by its 1-based index in the layout. Other links are
// shown by object name, and no link as "none".
QString linkName(const ToolbarLayout& layout, const QWidget* link) {
  if (!link) return QStringLiteral("none");
  for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
    if (layout.tabs[i].get() == link) return QStringLiteral("tab %1").arg(i + 1);
  }
  return link->objectName();
}

// Tries each button kind in turn and returns the first match's details; an unlisted kind adds
// nothing.
QString buttonDetails(const RavixWidget& button) {
  if (auto* keys = qobject_cast<const RavixKeyStrokeWidget*>(&button)) {
    return QStringLiteral(" keys=\"%1\"").arg(keys->keys());
  }
  if (auto* scroll = qobject_cast<const RavixSingleShotScrollWidget*>(&button)) {
    return QStringLiteral(" value=%1 vertical=%2").arg(scroll->value()).arg(scroll->isVertical());
  }
  if (auto* url = qobject_cast<const RavixOpenUrlWidget*>(&button)) {
    return QStringLiteral(" url=\"%1\" is64=%2").arg(url->url()).arg(url->is64());
  }
  if (auto* resize = qobject_cast<const RavixResizeActionWidget*>(&button)) {
    return QStringLiteral(" alignment=0x%1").arg(int(resize->alignment()), 0, 16);
  }
  if (auto* dummy = qobject_cast<const RavixDummyWidget*>(&button)) {
    return QStringLiteral(" message=\"%1\"").arg(dummy->getMessage());
  }
  return QString();
}

// One line per object, indented by depth; hot spots last, in file order.
QString dump(const ToolbarLayout& layout) {
  // Process names are sorted so the text does not depend on the order the row's containers iterate
  // in.
  QStringList lines;
  for (const auto& tab : layout.tabs) {
    lines << QStringLiteral("tab color=%1 weight=%2").arg(tab->color().name()).arg(tab->weight());
    for (const RavixToolbarRow* row : tab->getRows()) {
      const ToolbarRowIcon* icon = row->getRowIcon();
      QStringList included(row->getProcessNames().begin(), row->getProcessNames().end());
      QStringList excluded(row->getExcludedProcessNames().begin(),
                           row->getExcludedProcessNames().end());
      included.sort();
      excluded.sort();
      lines << QStringLiteral(
                   "  row \"%1\" icon=%2 collapsible=%3 active=%4 shown-for=[%5] "
                   "not-for=[%6]")
                   .arg(row->objectName(), icon ? icon->objectName() : QStringLiteral("none"))
                   .arg(row->isCollapsible())
                   .arg(row->isActiveWindowRow())
                   .arg(included.join(','), excluded.join(','));
      for (const RavixWidget* button : row->getWidgets()) {
        lines << QStringLiteral("    %1 \"%2\" icon=%3%4")
                     .arg(QLatin1String(button->metaObject()->className()), button->objectName(),
                          button->getIconPath(), buttonDetails(*button));
      }
    }
  }
  for (const auto& spot : layout.hotSpots) {
    lines << QStringLiteral(
                 "hotspot \"%1\" link=%2 edge=%3 color=%4 pos=%5 length=%6 on=%7 "
                 "off=%8 opacity=%9 trace=%10")
                 .arg(spot->objectName(), linkName(layout, spot->link()))
                 .arg(spot->edge())
                 .arg(spot->color().isValid() ? spot->color().name() : QStringLiteral("invalid"))
                 .arg(spot->posPercent())
                 .arg(spot->edgePercent())
                 .arg(spot->onScreenPercent())
                 .arg(spot->offScreenPercent())
                 .arg(spot->opacity())
                 .arg(spot->trace());
  }
  return lines.join('\n');
}

// Collects the warnings and critical messages written while it lives.
class CapturedLog {
 public:
  // The handler is a captureless lambda, as QtMessageHandler needs a plain function pointer, so it
  // reaches the list through the static lines_. Only one CapturedLog can capture at a time. Debug
  // and info messages are not kept.
  CapturedLog() {
    lines_ = &lines;
    previous_ =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type == QtWarningMsg || type == QtCriticalMsg) lines_->append(text);
        });
  }
  // Restores the previous handler, so logging after the test goes where it did before.
  ~CapturedLog() {
    qInstallMessageHandler(previous_);
    lines_ = nullptr;
  }
  bool contains(const QString& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& l) { return l.contains(part); });
  }
  QStringList lines;

 private:
  static inline QStringList* lines_ = nullptr;
  QtMessageHandler previous_;
};

class ToolbarXmlReaderTest : public ::testing::Test {
 protected:
  // Each test starts from a test application and a reset pass state.
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
  }
};

// Checks the whole built tree against one text, so any change to names, order, links or defaults
// shows up here.
TEST_F(ToolbarXmlReaderTest, NestedTabsRowsButtonsAndHotSpotsAreBuiltInFileOrder) {
  const ToolbarLayout layout = ToolbarXmlReader().read(fixture("nesting.xml"));
  ASSERT_FALSE(layout.error) << layout.error->toString().toStdString();
  // Row names count the hot spots read so far; "mouse" in lower case is not the kind MOUSE but
  // gives the same file; "Settings" is not SETTINGS; ACTIVE stays for the desktop; a blank
  // around a tab hot spot's colour is trimmed (and names it), elsewhere it spoils the colour.
  const QString expected = QStringLiteral(R"(tab color=#00ff00 weight=50
  row "mouse_1_2" icon=./images/mouseRowIcon.png collapsible=0 active=0 shown-for=[] not-for=[]
    ravix::RavixLeftClickTriggerWidget "Left Click" icon=./images/Icon_Mouse_LeftClick.png
    ravix::RavixRightClickTriggerWidget "Right Click" icon=./images/Icon_Mouse_RightClick.png
    ravix::RavixKeyStrokeWidget "find" icon=./images/kIcon_find.png keys="Ctrl+F"
  row "settings_2_2" icon=./images/settingsRowIcon.png collapsible=1 active=1 shown-for=[notepad] not-for=[explorer]
    ravix::RavixShowDesktopWidget "Show Desktop" icon=./images/user-desktop.png
tab color=#000080 weight=100
  row "mouse_1_4" icon=./images/mouseRowIcon.png collapsible=1 active=0 shown-for=[] not-for=[]
  row "active_2_4" icon=./images/Icon_Application.png collapsible=1 active=0 shown-for=[] not-for=[]
hotspot "" link=none edge=0 color=#ff0000 pos=0 length=0 on=0 off=0 opacity=0.8 trace=0
hotspot "HS_#0000FF" link=tab 1 edge=2 color=#0000ff pos=0.25 length=0.5 on=0.01 off=0.02 opacity=0.5 trace=1
hotspot "" link=settings_2_2 edge=1 color=invalid pos=0 length=0 on=0 off=0 opacity=0.8 trace=0
hotspot "" link=Show Desktop edge=3 color=#000080 pos=0 length=0 on=0 off=0 opacity=0.8 trace=0)");
  EXPECT_EQ(dump(layout).toStdString(), expected.toStdString());
}

TEST_F(ToolbarXmlReaderTest, HandEditedOdditiesGiveWorkingButtonsAndNoRowIconWithoutAnId) {
  CapturedLog log;
  const ToolbarLayout layout = ToolbarXmlReader().read(fixture("oddities.xml"));
  ASSERT_FALSE(layout.error) << layout.error->toString().toStdString();
  // Each expected text is a piece of a warning: two from logAttributes and three from readRow.
  for (const char* expected : {"attribute version of element Toolbar",
                               "attribute kind of element ROW", "ACTIVE_WINDOW before the row's ID",
                               "row 1 of tab 1 has no ID", "row 2 of tab 1 has no ID"}) {
    EXPECT_TRUE(log.contains(QLatin1String(expected))) << "not logged: " << expected << "\n"
                                                       << log.lines.join('\n').toStdString();
  }
  // A bad number reads as 0; a row without an ID has no icon and no name; an unknown id is a
  // key-stroke button whose keys CUSTOM_ACTION gives (and no other kind takes them), showing the
  // keyboard's picture where its own does not ship; a BUTTON without an ID adds nothing; a
  // second ID replaces the first; an address keeps its case (the name's tail is as long as the
  // text before its first "/": here nothing).
  const QString expected = QString::fromUtf8(R"(tab color=#000080 weight=0
  row "" icon=none collapsible=1 active=0 shown-for=[] not-for=[]
  row "" icon=none collapsible=1 active=1 shown-for=[] not-for=[]
    ravix::RavixKeyStrokeWidget "my macro" icon=./images/keyboardRowIcon.png keys="Ctrl+Alt+M"
    ravix::RavixKeyStrokeWidget "switch language" icon=./images/keyboardRowIcon.png keys=""
    ravix::RavixMinimizeActionWidget "Minimize Active Window" icon=./images/Icon_Minimize.png
  row "größe ändern_3_0" icon=./images/größe_ändernRowIcon.png collapsible=1 active=0 shown-for=[] not-for=[]
    ravix::RavixSingleShotScrollWidget "Scroll Down 0" icon=./images/kIcon_scroll_down.png value=0 vertical=1
    ravix::RavixSingleShotScrollWidget "Scroll Right 5" icon=./images/kIcon_scroll_right.png value=5 vertical=0
    ravix::RavixSingleShotScrollWidget "Scroll Left -3" icon=./images/kIcon_scroll_left.png value=-3 vertical=0
    ravix::RavixOpenUrlWidget "Open_Url " icon=./images/kIcon_open_url.png url="/opt/Tools/MyApp" is64=1
    ravix::RavixResizeActionWidget "Resize to left tall" icon=./images/kIcon_resize_left tall.png alignment=0xe0
    ravix::RavixDummyWidget "toggle scrolling" icon=./images/Icon_Scroll.png message="The toggle scrolling button is coming soon."
    ravix::RavixKeyStrokeWidget "über alles" icon=./images/keyboardRowIcon.png keys="")");
  EXPECT_EQ(dump(layout).toStdString(), expected.toStdString());
}

TEST_F(ToolbarXmlReaderTest, AFileCutOffInsideARowGivesItsPlaceAndKeepsWhatWasComplete) {
  const QString path = fixture("truncated.xml");
  CapturedLog log;
  const ToolbarLayout layout = ToolbarXmlReader().read(path);
  EXPECT_TRUE(log.contains(QStringLiteral("XML PARSE ERROR ") + path + QStringLiteral(":10:")))
      << log.lines.join('\n').toStdString();
  ASSERT_TRUE(layout.error) << "a truncated file must give an error";
  EXPECT_EQ(layout.error->file, path);
  EXPECT_EQ(layout.error->line, 10) << layout.error->toString().toStdString();
  EXPECT_FALSE(layout.error->message.isEmpty());
  EXPECT_TRUE(layout.error->toString().startsWith(path + QStringLiteral(":10:")))
      << layout.error->toString().toStdString();
  // The first tab was complete; the second is returned without the row it was cut off in.
  ASSERT_EQ(layout.tabs.size(), 2u);
  // The first tab completed, so it keeps its one row and that row's one button.
  ASSERT_EQ(layout.tabs[0]->getRows().size(), 1);
  EXPECT_EQ(layout.tabs[0]->getRows()[0]->getWidgets().size(), 1);
  EXPECT_TRUE(layout.tabs[1]->getRows().isEmpty());
}

TEST_F(ToolbarXmlReaderTest, FilesThatCannotBeReadOrParsedGiveTheirPlace) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  };
  // The fixed seed 26 makes the random bytes the same on every run. The PNG file signature is
  // prepended so the file begins like an image.
  QByteArray binary(4096, '\0');
  QRandomGenerator random(26);
  for (char& byte : binary) byte = static_cast<char>(random.bounded(256));
  binary.prepend("\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a-folder.xml")));

  const struct {
    const char* what;
    QString path;
    bool expectPlace;  // a parse error has a line and column; an unopenable file has none
  } cases[] = {
      {"binary bytes", write("binary.xml", binary), true},
      {"an element inside an element's text",
       write("nested-text.xml", "<Toolbar><TAB><ROW><ID>MO<B/>USE</ID></ROW></TAB></Toolbar>"),
       true},
      {"an empty file", write("empty.xml", ""), true},
      {"a missing file", folder.filePath(QStringLiteral("missing.xml")), false},
      {"a folder where the file should be", folder.filePath(QStringLiteral("a-folder.xml")), false},
  };
  for (const auto& c : cases) {
    const ToolbarLayout layout = ToolbarXmlReader().read(c.path);
    ASSERT_TRUE(layout.error) << c.what;
    EXPECT_EQ(layout.error->file, c.path) << c.what;
    EXPECT_FALSE(layout.error->message.isEmpty()) << c.what;
    if (c.expectPlace) {
      EXPECT_GE(layout.error->line, 1) << c.what;
    } else {
      EXPECT_EQ(layout.error->line, 0) << c.what;
    }
    // A cut-off tab must not keep rows, whichever way the reading failed.
    for (const auto& tab : layout.tabs) {
      EXPECT_TRUE(tab->getRows().isEmpty()) << c.what << ": a tab cut off keeps no rows";
    }
  }
}

// Mutated layouts, as a person editing by hand may leave them: the reader always returns, and
// every hot spot it keeps lies on its screen edge (fractions from 0 to 1 that end on the screen).
TEST_F(ToolbarXmlReaderTest, AScrollButtonsLinesBeyondAThousandScrollTheDefaultAndAreLogged) {
  // value is what the button scrolls. A scroll-down default shows as -5, 1000 down as -1000, and
  // "many" as 0.
  const struct {
    const char* lines;
    double value;  // what the button scrolls, signed by its direction (down: negative)
    bool logged;
  } cases[] = {
      {"1e300", -5, true}, {"-1e300", -5, true},   {"inf", -5, true},     {"nan", -5, true},
      {"1001", -5, true},  {"1000", -1000, false}, {"-7.5", -7.5, false}, {"many", 0, false},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const auto& c : cases) {
    // The same file is rewritten for each case. The inner scope closes the QFile so its bytes are
    // written before reading.
    const QString path = folder.filePath(QStringLiteral("lines.xml"));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QStringLiteral("<Toolbar>\n<TAB>\n<ROW><ID>SCROLL</ID>\n"
                                "<BUTTON><ID>SCROLL_DOWN</ID><LINES>%1</LINES></BUTTON>\n"
                                "</ROW></TAB></Toolbar>\n")
                     .arg(QLatin1String(c.lines))
                     .toUtf8());
    }
    CapturedLog log;
    const ToolbarLayout layout = ToolbarXmlReader().read(path);
    ASSERT_FALSE(layout.error) << c.lines;
    ASSERT_EQ(layout.tabs.size(), 1u) << c.lines;
    const auto rows = layout.tabs[0]->getRows();
    ASSERT_EQ(rows.size(), 1) << c.lines;
    ASSERT_EQ(rows[0]->getWidgets().size(), 1) << c.lines;
    const auto* scroll =
        qobject_cast<const RavixSingleShotScrollWidget*>(rows[0]->getWidgets().front());
    ASSERT_NE(scroll, nullptr) << c.lines;
    EXPECT_EQ(scroll->value(), c.value) << c.lines;
    EXPECT_EQ(log.contains(QStringLiteral("the scroll button at line 4 has the LINES %1")
                               .arg(QLatin1String(c.lines))),
              c.logged)
        << c.lines << "\n"
        << log.lines.join('\n').toStdString();
  }
}

// Seeds are the default layout and three fixtures. The callback returns an empty string when every
// kept hot spot is valid, and a description otherwise. The collected result must be empty.
TEST_F(ToolbarXmlReaderTest, FuzzedLayoutsGiveOnlyHotSpotsOnTheScreen) {
  std::vector<std::string> seeds = {defaultLayoutText().toStdString()};
  for (const char* name : {"nesting.xml", "oddities.xml", "window.xml"}) {
    QFile file(fixture(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    seeds.push_back(file.readAll().toStdString());
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("fuzzed.xml"));
  const std::string found = platform::testing::RunMutationFuzz(seeds, [&](std::string_view input) {
    {
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::string("no file");
      file.write(input.data(), static_cast<qint64>(input.size()));
    }
    const ToolbarLayout layout = ToolbarXmlReader().read(path);
    for (const auto& spot : layout.hotSpots) {
      const double values[] = {spot->posPercent(), spot->edgePercent(), spot->onScreenPercent(),
                               spot->offScreenPercent(), spot->opacity()};
      for (const double value : values) {
        // Written as a negated range check so NaN values also fail.
        if (!(value >= 0.0 && value <= 1.0)) return std::string("a hot spot fraction off 0 to 1");
      }
      if (spot->posPercent() + spot->edgePercent() > 1.0 + 1e-9) {
        return std::string("a hot spot that ends beyond the screen");
      }
    }
    return std::string();
  });
  EXPECT_EQ(found, "");
}

// The file ends inside BUTTON, so the EYE row is destroyed. Its hot spot had already reached its
// end tag and is kept.
TEST_F(ToolbarXmlReaderTest, AHotSpotOfARowThatWasCutOffLosesItsLinkInsteadOfDangling) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("cut.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<Toolbar><TAB><ROW><ID>EYE</ID><HOTSPOT><EDGE>TOP</EDGE></HOTSPOT><BUTTON>");
  file.close();
  const ToolbarLayout layout = ToolbarXmlReader().read(path);
  ASSERT_TRUE(layout.error);
  ASSERT_EQ(layout.hotSpots.size(), 1u);
  EXPECT_EQ(layout.hotSpots[0]->link(), nullptr) << "the row it belonged to was not kept";
}

// With the first ButtonConditions value false, both toggles are placeholder RavixDummyWidget
// buttons; with it true, neither is.
TEST_F(ToolbarXmlReaderTest, WithScrollingEnabledTheScrollingTogglesAreReal) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("scroll.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<Toolbar><TAB><ROW><ID>SCROLLING</ID><BUTTON><ID>TOGGLE_SCROLLING</ID></BUTTON>"
      "<BUTTON><ID>TOGGLE_HORIZONTAL_SCROLLING</ID></BUTTON></ROW></TAB></Toolbar>");
  file.close();
  for (const bool enabled : {false, true}) {
    const ToolbarLayout layout = ToolbarXmlReader(ButtonConditions{enabled, true}).read(path);
    ASSERT_EQ(layout.tabs.size(), 1u);
    const auto buttons = layout.tabs[0]->getRows().at(0)->getWidgets();
    ASSERT_EQ(buttons.size(), 2);
    // A placeholder is expected exactly when the first condition is false.
    EXPECT_EQ(qobject_cast<RavixDummyWidget*>(buttons[0]) == nullptr, enabled);
    auto* horizontal = qobject_cast<RavixDummyWidget*>(buttons[1]);
    EXPECT_EQ(horizontal == nullptr, enabled);
    if (horizontal) {
      EXPECT_EQ(horizontal->getMessage(),
                QStringLiteral("Horizontal scrolling is not supported on XP."));
    }
  }
}

}  // namespace
}  // namespace ravix
