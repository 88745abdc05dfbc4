// The layout files of the toolbars: the default layout as written and as read back, the choice
// of the profile's layout file, the file list read once, and a layout file that cannot be read
// (the person is told, the default layout is built, the file stays as it was).
#include "ToolbarLayoutFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "HostileFiles.h"
#include "RavixToolbarRow.h"
#include "TestFiles.h"
#include "ToolbarManagerForTesting.h"

namespace ravix {
namespace {

// QIODevice::WriteOnly truncates an existing file, so a case that rewrites the same path starts
// from empty. A failed ASSERT_TRUE here returns from this helper only, and the calling test keeps
// running.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// One line per tab, row and hot spot: what the toolbars are built from.
std::string layoutSummary(const ToolbarLayout& layout) {
  // Each tab gives a line with its color and then one line per row, and every hot spot follows
  // after all tabs. The whole text is compared in one piece with kDefaultTree or with the literal
  // expected strings.
  QStringList lines;
  for (const auto& tab : layout.tabs) {
    // QColor::name() gives #rrggbb in lower case, e.g. #0000ff for the default layout's blue tab.
    lines << QStringLiteral("tab %1").arg(tab->color().name());
    for (const RavixToolbarRow* row : tab->getRows()) {
      QStringList buttons;
      for (const RavixWidget* button : row->getWidgets()) {
        // The class name comes with its namespace, e.g. ravix::RavixZoomClickWidget. Removing the
        // prefix gives the bare names that the expected strings list.
        buttons << QString::fromLatin1(button->metaObject()->className())
                       .remove(QStringLiteral("ravix::"));
      }
      // The two flags print as 0 or 1, and programs is the number of process names. A row with no
      // buttons ends in a colon and a space, as row two_1_2 does in the hot spot test.
      lines << QStringLiteral("  row %1 active=%2 collapsible=%3 programs=%4: %5")
                   .arg(row->objectName())
                   .arg(row->isActiveWindowRow())
                   .arg(row->isCollapsible())
                   .arg(row->getProcessNames().size())
                   .arg(buttons.join(' '));
    }
  }
  for (const auto& spot : layout.hotSpots) {
    // Tabs are numbered from 1 here. The value stays 0 when the hot spot links to no tab of this
    // layout, and when several tabs match, the last one wins.
    int tabIndex = 0;
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
      if (layout.tabs[i].get() == spot->link()) tabIndex = int(i) + 1;
    }
    lines << QStringLiteral(
                 "hot spot tab %1 edge %2 color %3 pos %4 edge %5 on %6 off %7 "
                 "opacity %8")
                 .arg(tabIndex)
                 .arg(spot->edge())
                 .arg(spot->color().name())
                 .arg(spot->posPercent())
                 .arg(spot->edgePercent())
                 .arg(spot->baseOnScreenPercent())
                 .arg(spot->offScreenPercent())
                 .arg(spot->opacity());
  }
  // Joined without a trailing newline, to match the last line of kDefaultTree.
  return lines.join('\n').toStdString();
}

// The default layout: a blue left-edge toolbar of three rows and a dark red top-edge toolbar
// with one row for the active window (its program list is commented out). Rows fold unless the
// layout says otherwise; scrolling is off by default, so TOGGLE_SCROLLING gives a placeholder.
const std::string kDefaultTree =
    QStringList{
        "tab #0000ff",
        "  row mouse_1_1 active=0 collapsible=1 programs=0: RavixRightClickTriggerWidget "
        "RavixDoubleLeftClickTriggerWidget RavixDragClickTriggerWidget "
        "RavixStraightDragTriggerWidget RavixZoomClickWidget",
        "  row eye_2_1 active=0 collapsible=1 programs=0: RavixCalibrateActionWidget "
        "RavixSingleCalibrateActionWidget RavixLiveViewActionWidget RavixPausePlayActionWidget "
        "RavixSetVKeyWidget",
        "  row settings_3_1 active=0 collapsible=1 programs=0: "
        "RavixEditSondrel2SettingsActionWidget "
        "RavixDummyWidget RavixAltTabActionWidget RavixShowDesktopWidget "
        "RavixLockToolbarWidget",
        "tab #8b0000",
        "  row active_1_2 active=1 collapsible=1 programs=0: RavixMinimizeActionWidget "
        "RavixMaximizeActionWidget RavixExitActionWidget",
        "hot spot tab 1 edge 0 color #0000ff pos 0.3 edge 0.4 on 0.05 off 0.1 opacity 0.7",
        "hot spot tab 2 edge 2 color #8b0000 pos 0.85 edge 0.15 on 0.02 off 0.2 opacity 0.6",
    }
        .join('\n')
        .toStdString();

class ToolbarLayoutFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader builds widgets, so the test application has to exist before any layout is read.
    ensureTestApplication();
    ASSERT_TRUE(root_.isValid());
    // Only the path is set: the folder is not created here. The first test therefore sees it
    // missing, and the tests that need it call mkpath themselves.
    xmlFolder_ = root_.filePath(QStringLiteral("xml"));
  }

  QTemporaryDir root_;
  QString xmlFolder_;
};

TEST_F(ToolbarLayoutFilesTest, AMissingFolderGetsTheDefaultLayoutWhichReadsBackAsTwoToolbars) {
  ToolbarLayoutFiles files(xmlFolder_);
  // A folder that does not exist yet is created and given the default layout, so the list holds
  // exactly that one name.
  EXPECT_EQ(files.getXMLFileList(), QStringList{kDefaultLayoutName});

  const QByteArray written = testFileBytes(files.pathOf(kDefaultLayoutName));
  // The file matches defaultLayoutText() byte for byte: the XML declaration, a comment line, LF
  // line ends only and a final newline after </Toolbar>.
  EXPECT_EQ(written, defaultLayoutText());
  EXPECT_TRUE(
      written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Ravix Toolbar -->\n"))
      << written.left(80).toStdString();
  EXPECT_TRUE(written.endsWith("</Toolbar>\n"));
  EXPECT_FALSE(written.contains('\r'));

  ToolbarXmlReader reader;
  const ToolbarLayout layout = reader.read(files.pathOf(kDefaultLayoutName));
  // The streamed message is built only when the assertion fails, which is when error holds a
  // value, so the dereference is reached only then.
  ASSERT_FALSE(layout.error) << layout.error->toString().toStdString();
  EXPECT_EQ(layoutSummary(layout), kDefaultTree);
}

TEST_F(ToolbarLayoutFilesTest, TheProfilesLayoutNameIsMatchedToTheFilesPresent) {
  const QByteArray ownLayout = "<Toolbar/>\n";
  struct Case {
    const char* what;
    QStringList present;
    QString stored;  // empty: no key in the profile
    QString chosen;
    bool keyRewritten;
    bool defaultWritten;
  };
  // In the case of two names in other case, sorting puts MINE.xml before Mine.xml because 'I'
  // sorts before 'i'. Mine.xml is then the last listed and is the one chosen for mine.xml.
  const Case cases[] = {
      {"a listed name stays", {"Basic.xml", "Mine.xml"}, "Mine.xml", "Mine.xml", false, false},
      {"no key takes Basic.xml", {"Basic.xml"}, "", "Basic.xml", false, false},
      {"other letter case takes the listed name",
       {"Basic.xml"},
       "bAsIc.XML",
       "Basic.xml",
       true,
       false},
      {"of two names in other case the last listed is taken",
       {"MINE.xml", "Mine.xml"},
       "mine.xml",
       "Mine.xml",
       true,
       false},
      {"an unknown name writes the default when Basic.xml is missing",
       {"Other.xml"},
       "Gone.xml",
       "Basic.xml",
       true,
       true},
      {"an unknown name keeps a Basic.xml that exists",
       {"Basic.xml", "Other.xml"},
       "Gone.xml",
       "Basic.xml",
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so files written by one case cannot be listed by the next.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("xml"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : c.present) writeFile(QDir(folder).filePath(name), ownLayout);
    Settings profile(root.filePath(QStringLiteral("profile.ini")));
    // An empty stored name means the key is left out, not stored as empty.
    if (!c.stored.isEmpty()) profile.setValue(kLayoutNameKey, c.stored);

    ToolbarLayoutFiles files(folder);
    EXPECT_EQ(files.chooseLayoutName(profile), c.chosen);
    // This is true only when the key exists and now holds something other than the stored name. In
    // the no-key case it also checks that the chosen Basic.xml is not written into the profile.
    EXPECT_EQ(profile.contains(kLayoutNameKey) && profile.value(kLayoutNameKey) != c.stored,
              c.keyRewritten);
    if (c.keyRewritten) {
      EXPECT_EQ(profile.value(kLayoutNameKey).toString(), c.chosen);
    }
    // testFileBytes is read even when Basic.xml was never present, but its result is checked only
    // in the two branches below.
    const QByteArray basic = testFileBytes(QDir(folder).filePath(kDefaultLayoutName));
    if (c.defaultWritten) {
      EXPECT_EQ(basic, defaultLayoutText());
    } else if (c.present.contains(kDefaultLayoutName)) {
      // The person's Basic.xml holds ownLayout, not the default, so any write of the default over
      // it shows here.
      EXPECT_EQ(basic, ownLayout) << "the person's Basic.xml was written over";
    }
  }
}

TEST_F(ToolbarLayoutFilesTest, TheFileListIsReadOnceForTheManagersLife) {
  ASSERT_TRUE(QDir().mkpath(xmlFolder_));
  writeFile(QDir(xmlFolder_).filePath("B.xml"), "<Toolbar/>");
  writeFile(QDir(xmlFolder_).filePath("A.xml"), "<Toolbar/>");
  // Only files ending in .xml are listed, so notes.txt is left out.
  writeFile(QDir(xmlFolder_).filePath("notes.txt"), "not a layout");
  ToolbarLayoutFiles files(xmlFolder_);
  // The list is sorted by name, though B.xml was written first.
  EXPECT_EQ(files.getXMLFileList(), (QStringList{"A.xml", "B.xml"}));

  // Basic.xml and then C.xml are written after the first read, yet the kept list stays as it was,
  // because the folder is not read again.
  ASSERT_TRUE(files.createDefaultXMLFile());
  writeFile(QDir(xmlFolder_).filePath("C.xml"), "<Toolbar/>");
  EXPECT_EQ(files.getXMLFileList(), (QStringList{"A.xml", "B.xml"}));
}

TEST_F(ToolbarLayoutFilesTest, ALayoutThatCannotBeReadIsToldAndReplacedByTheDefaultUnchanged) {
  struct Case {
    const char* what;
    QString name;
    std::optional<QByteArray> content;  // none: the file does not exist
    QString messageHas;
  };
  const Case cases[] = {
      {"a parse error in the person's own Basic.xml", "Basic.xml",
       QByteArray("<Toolbar>\n    <TAB>\n        <ROW>\n            <ID>MINE</ID>\n        "
                  "</TAB>\n</Toolbar>\n"),
       "Basic.xml:5:"},
      {"a file cut short", "Mine.xml",
       QByteArray("<Toolbar>\n    <TAB>\n        <COLOR>green</COLOR>\n"), "Mine.xml:4:"},
      {"a file that is not there", "Gone.xml", std::nullopt, "Gone.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir root;
    // The file sits directly in the temporary folder, since readLayoutOrDefault takes any path,
    // not only one inside a layout folder.
    const QString path = root.filePath(c.name);
    if (c.content) writeFile(path, *c.content);
    QStringList told;

    ToolbarXmlReader reader;
    const ToolbarLayout layout =
        readLayoutOrDefault(reader, path, [&told](const QString& text) { told << text; });

    // Each failing read gives exactly one message, whatever the cause.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(c.messageHas)) << told.front().toStdString();
    // The returned layout carries no error even though the file failed, because the default took
    // its place.
    EXPECT_FALSE(layout.error);
    EXPECT_EQ(layoutSummary(layout), kDefaultTree);
    // Reading must neither rewrite a broken file nor create one that is missing.
    if (c.content) {
      EXPECT_EQ(testFileBytes(path), *c.content) << "the broken file was changed";
    } else {
      EXPECT_FALSE(QFile::exists(path)) << "a missing layout was created";
    }
  }
}

TEST_F(ToolbarLayoutFilesTest, ALayoutThatIsNotARegularFileIsRefusedAtOnceAndSaysWhy) {
  using platform::testing::HostileKind;
  ASSERT_TRUE(QDir().mkpath(xmlFolder_));
  // One path is made per hostile kind, named after Mine and .xml in the layout folder. The size of
  // the limit plus one makes the too-large file exactly one byte over kMaxLayoutBytes.
  const auto paths = platform::testing::MakeHostilePaths(
      QFile::encodeName(xmlFolder_).toStdString(), "Mine", ".xml", kMaxLayoutBytes + 1);
  for (const auto& hostile : paths) {
    SCOPED_TRACE(hostile.what);
    const QString path = QFile::decodeName(hostile.path.c_str());
    QStringList told;
    ToolbarLayout layout;
    // The read must come back within 10 seconds on this thread, because opening a FIFO for reading
    // with no writer waits for one.
    EXPECT_TRUE(platform::testing::ReturnsWithinOnThisThread(
        [&] {
          ToolbarXmlReader reader;
          layout =
              readLayoutOrDefault(reader, path, [&told](const QString& text) { told << text; });
        },
        std::chrono::seconds(10), "reading the layout"));
    ASSERT_EQ(told.size(), 1);
    // The expected message depends on the kind. TooLarge says larger than. A dangling link, or a
    // path that goes through a file as if it were a folder, says does not exist. Every other kind
    // says not a regular file.
    const char* why =
        hostile.kind == HostileKind::TooLarge ? "larger than"
        : hostile.kind == HostileKind::DanglingLink || hostile.kind == HostileKind::FileAsFolder
            ? "does not exist"
            : "not a regular file";
    EXPECT_TRUE(told.front().contains(QLatin1String(why))) << told.front().toStdString();
    // Whatever the refusal, the default layout is built in its place.
    EXPECT_EQ(layoutSummary(layout), kDefaultTree);
  }
}

TEST_F(ToolbarLayoutFilesTest, ARowOrButtonPictureThatIsNotARegularFileIsLeftOutAtOnce) {
  using platform::testing::HostileKind;
  ASSERT_TRUE(QDir().mkpath(xmlFolder_));
  const std::string folder = QFile::encodeName(xmlFolder_).toStdString();
  // Two FIFOs stand where the row's picture and the button's picture should be.
  platform::testing::MakeHostilePath(HostileKind::Fifo, folder + "/row.png", 0);
  platform::testing::MakeHostilePath(HostileKind::Fifo, folder + "/button.png", 0);
  const QString path = QDir(xmlFolder_).filePath("Mine.xml");
  // %1 is the layout folder, so both CUSTOM_ICON elements point at the FIFOs by full path.
  writeFile(path, QStringLiteral("<Toolbar><TAB><ROW><ID>ONE</ID><CUSTOM_ICON>%1/row.png"
                                 "</CUSTOM_ICON><BUTTON><ID>SHOW_DESKTOP</ID><CUSTOM_ICON>%1/"
                                 "button.png</CUSTOM_ICON></BUTTON></ROW></TAB></Toolbar>\n")
                      .arg(xmlFolder_)
                      .toUtf8());
  QStringList told;
  ToolbarLayout layout;
  EXPECT_TRUE(platform::testing::ReturnsWithinOnThisThread(
      [&] {
        ToolbarXmlReader reader;
        layout = readLayoutOrDefault(reader, path, [&told](const QString& text) { told << text; });
      },
      std::chrono::seconds(10), "reading a layout whose pictures are FIFOs"));
  // A picture that is left out gives no message, unlike a layout file that is refused.
  EXPECT_TRUE(told.isEmpty());
  // The row and button are still built, only without their pictures. A tab without COLOR comes out
  // as #000080. The row name one_1_0 ends in 0 because its tab has no hot spot.
  EXPECT_EQ(layoutSummary(layout),
            "tab #000080\n  row one_1_0 active=0 collapsible=1 programs=0: "
            "RavixShowDesktopWidget");
}

TEST_F(ToolbarLayoutFilesTest, AHotSpotOffTheScreenIsLeftOutAndToldAndTheRestOfTheLayoutWorks) {
  struct Case {
    const char* what;
    const char* values;  // the hot spot's elements
    const char* told;    // in the message
  };
  // 1e39 lies above the largest float, about 3.4e38. The last case has a start of 0.9 and a length
  // of 0.3, which ends at 1.2, past the screen's end at 1.
  const Case cases[] = {
      {"a position that is not a number", "<POS_PERCENT>nan</POS_PERCENT>", "POS_PERCENT nan"},
      {"an infinite length", "<EDGE_PERCENT>inf</EDGE_PERCENT>", "EDGE_PERCENT inf"},
      {"a huge depth", "<ON_SCREEN_PERCENT>1e300</ON_SCREEN_PERCENT>", "ON_SCREEN_PERCENT 1e300"},
      {"a depth beyond every float", "<OFF_SCREEN_PERCENT>1e39</OFF_SCREEN_PERCENT>",
       "OFF_SCREEN_PERCENT 1e39"},
      {"a negative position", "<POS_PERCENT>-0.5</POS_PERCENT>", "POS_PERCENT -0.5"},
      {"a length past the screen's end",
       "<POS_PERCENT>0.9</POS_PERCENT><EDGE_PERCENT>0.3</EDGE_PERCENT>", "end beyond the screen"},
  };
  ASSERT_TRUE(QDir().mkpath(xmlFolder_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the same path, but writeFile truncates, so no bytes of a longer earlier case
    // remain.
    const QString path = QDir(xmlFolder_).filePath("Mine.xml");
    // The layout's third line holds the first tab's hot spot, with the case's elements in place of
    // %1. The second tab's hot spot is valid and gives the one hot spot line expected below.
    writeFile(path, QStringLiteral("<Toolbar>\n<TAB><COLOR>green</COLOR>\n"
                                   "<HOTSPOT><EDGE>LEFT</EDGE>%1</HOTSPOT>\n"
                                   "<ROW><ID>ONE</ID><BUTTON><ID>SHOW_DESKTOP</ID></BUTTON></ROW>"
                                   "</TAB>\n"
                                   "<TAB><COLOR>red</COLOR><HOTSPOT><EDGE>TOP</EDGE>"
                                   "<POS_PERCENT>0.5</POS_PERCENT><EDGE_PERCENT>0.5</EDGE_PERCENT>"
                                   "<ON_SCREEN_PERCENT>1</ON_SCREEN_PERCENT></HOTSPOT>"
                                   "<ROW><ID>TWO</ID></ROW></TAB></Toolbar>\n")
                        .arg(QLatin1String(c.values))
                        .toUtf8());
    QStringList told;
    ToolbarXmlReader reader;
    const ToolbarLayout layout =
        readLayoutOrDefault(reader, path, [&told](const QString& text) { told << text; });
    // The refused hot spot gives one message, naming the element and its value (or the end beyond
    // the screen) and the line it stands on.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QLatin1String(c.told))) << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QLatin1String("line 3"))) << told.front().toStdString();
    // The rows keep the names their folded state is stored under: the refused hot spot counts.
    EXPECT_EQ(layoutSummary(layout),
              "tab #008000\n  row one_1_1 active=0 collapsible=1 programs=0: "
              "RavixShowDesktopWidget\n"
              "tab #ff0000\n  row two_1_2 active=0 collapsible=1 programs=0: \n"
              "hot spot tab 2 edge 2 color #000080 pos 0.5 edge 0.5 on 1 off 0 opacity 0.8");
  }
}

TEST_F(ToolbarLayoutFilesTest, AFileWhereTheFolderBelongsGivesTheDefaultLayoutAndAMessage) {
  // A plain file takes the folder's path, so neither listing nor writing the default can use it.
  writeFile(xmlFolder_, "a file, not a folder");
  ToolbarLayoutFiles files(xmlFolder_);
  // The name still comes back as Basic.xml instead of failing.
  EXPECT_EQ(files.chooseLayoutName(kDefaultLayoutName), kDefaultLayoutName);
  QStringList told;
  ToolbarXmlReader reader;
  const ToolbarLayout layout = readLayoutOrDefault(reader, files.pathOf(kDefaultLayoutName),
                                                   [&told](const QString& text) { told << text; });
  // Reading a path inside a file fails with one message, and the default layout from memory is
  // used.
  EXPECT_EQ(told.size(), 1);
  EXPECT_EQ(layoutSummary(layout), kDefaultTree);
  // The file standing where the folder belongs is left as it was.
  EXPECT_EQ(testFileBytes(xmlFolder_), QByteArray("a file, not a folder"));
}

TEST_F(ToolbarLayoutFilesTest, AReadableLayoutIsUsedAsItIsWithoutAMessage) {
  ASSERT_TRUE(QDir().mkpath(xmlFolder_));
  const QString path = QDir(xmlFolder_).filePath("Mine.xml");
  writeFile(path,
            "<Toolbar><TAB><COLOR>green</COLOR><ROW><ID>ONE</ID><BUTTON><ID>SHOW_DESKTOP</ID>"
            "</BUTTON></ROW></TAB></Toolbar>\n");
  QStringList told;
  ToolbarXmlReader reader;
  const ToolbarLayout layout =
      readLayoutOrDefault(reader, path, [&told](const QString& text) { told << text; });
  // A layout that reads without trouble gives no message and is built as written, e.g. the green
  // tab as #008000.
  EXPECT_TRUE(told.isEmpty());
  EXPECT_EQ(layoutSummary(layout),
            "tab #008000\n  row one_1_0 active=0 collapsible=1 programs=0: "
            "RavixShowDesktopWidget");
}

}  // namespace
}  // namespace ravix
