// The help pages: the pages written from a small settings window and toolbar are compared with
// checked-in pages byte for byte; plain texts cannot add markup; what a page links to beside its
// folder is made by the build; the locale never leads out of the help folder; a page that cannot
// be written does not stop the other one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "HelpPageSources.h"
#include "HelpPageWriter.h"
#include "ProgramFiles.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "RavixWidget.h"
#include "SettingsTestFolder.h"
#include "SettingsWidget.h"
#include "TestApplication.h"

namespace ravix {
namespace {

const HelpPageTexts kTexts{QStringLiteral("Ravix Documentation"), QStringLiteral("Toolbar"),
                           QStringLiteral("Settings")};

// As a string, so that a difference shows as lines.
std::string readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<cannot read " + path.toStdString() + ">";
  return file.readAll().toStdString();
}

QString expectedPage(const char* name) {
  return QStringLiteral(HELP_PAGES_TESTDATA_DIR "/") + QLatin1String(name);
}

// Two setting editors and a hidden one (a hidden setting) in an unshown settings tab, and a
// toolbar tab of two rows with one button each, the second row folded.
class HelpPagesTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    settingsTab_ = std::make_unique<QWidget>();
    addEditor("blink normal time", "Blink/blink_normal_time", "./images/blink.png",
              "<p>How long a <b>normal</b> blink lasts.</p>");
    addEditor("dwell time", "Mouse/dwell_time", "./images/dwell.png",
              "<p>How long the gaze rests before a click.</p>");
    addEditor("hidden setting", "Hub/hidden", "./images/hidden.png", "<p>Not listed.</p>")->hide();

    toolbarTab_ = std::make_unique<RavixToolbarTab>();
    auto* first = new RavixToolbarRow;
    first->setWidgets({makeButton("./images/leftclick.png", "left_click", "Left click",
                                  "<p>Clicks where you look.</p>")});
    auto* folded = new RavixToolbarRow;
    folded->setWidgets({makeButton("./images/copy.png", "copy_paste", "Copy & \"paste\" <now>",
                                   "<p>Copies, then pastes.</p>")});
    folded->setFolded(true);
    toolbarTab_->setRows({first, folded});
  }
  void TearDown() override {
    for (SettingsWidget* editor : editors_) editor->cleanUp();
    toolbarTab_.reset();
    settingsTab_.reset();
    SettingsTestFolder::TearDown();
  }

  SettingsWidget* addEditor(const char* title, const char* key, const char* icon,
                            const char* help) {
    auto* editor = new SettingsWidget(settingsTab_.get(), {QStringLiteral("1 s")}, 0, 0,
                                      QString::fromLatin1(title), QString::fromLatin1(key),
                                      QStringLiteral(" s"));
    editor->setIcon(QString::fromLatin1(icon));
    editor->setToolTip(QString::fromLatin1(title));
    editor->setWhatsThis(QString::fromLatin1(help));
    editors_ << editor;
    return editor;
  }

  static RavixWidget* makeButton(const char* icon, const char* id, const char* toolTip,
                                 const char* help) {
    auto* button = new RavixWidget(QString::fromLatin1(icon), nullptr);
    button->setId(QString::fromLatin1(id));
    button->setToolTip(QString::fromLatin1(toolTip));
    button->setWhatsThis(QString::fromLatin1(help));
    return button;
  }

  std::unique_ptr<QWidget> settingsTab_;
  QList<SettingsWidget*> editors_;  // children of settingsTab_
  std::unique_ptr<RavixToolbarTab> toolbarTab_;
  QTemporaryDir help_;
};

TEST_F(HelpPagesTest, PagesMatchTheCheckedInPagesInTheLanguageFolder) {
  ASSERT_FALSE(QDir(help_.path()).exists(QStringLiteral("de")));
  ASSERT_TRUE(writeHelpPage(HelpPageKind::Settings, help_.path(), QStringLiteral("de_DE"), kTexts,
                            settingsHelpEntries(editors_)));
  ASSERT_TRUE(writeHelpPage(HelpPageKind::Toolbar, help_.path(), QStringLiteral("de_DE"), kTexts,
                            toolbarHelpEntries({toolbarTab_.get()})));
  const QDir language(help_.filePath(QStringLiteral("de")));
  EXPECT_EQ(readAll(language.filePath(QStringLiteral("settings_doc_tab_0.html"))),
            readAll(expectedPage("settings_doc_tab_0.html")));
  EXPECT_EQ(readAll(language.filePath(QStringLiteral("index.html"))),
            readAll(expectedPage("index.html")));
}

TEST_F(HelpPagesTest, HiddenEditorIsLeftOutAndFoldedRowIsListed) {
  QStringList anchors;
  for (const HelpPageEntry& entry : settingsHelpEntries(editors_)) anchors << entry.anchor;
  EXPECT_EQ(anchors,
            QStringList({QStringLiteral("BLINK_NORMAL_TIME"), QStringLiteral("DWELL_TIME")}));

  // Showing the settings window changes nothing: the editor hidden by name stays out.
  settingsTab_->show();
  EXPECT_EQ(settingsHelpEntries(editors_).size(), 2);

  anchors.clear();
  for (const HelpPageEntry& entry : toolbarHelpEntries({toolbarTab_.get()}))
    anchors << entry.anchor;
  EXPECT_EQ(anchors, QStringList({QStringLiteral("left_click"), QStringLiteral("copy_paste")}));
}

TEST(HelpPageHtml, EmptyLayoutGivesTheFrameOnly) {
  const QString page = helpPageHtml(HelpPageKind::Toolbar, kTexts, toolbarHelpEntries({}));
  EXPECT_TRUE(page.contains(QStringLiteral("\t <div id=\"content\">\n\t </div>\n")))
      << qPrintable(page);
  EXPECT_FALSE(page.contains(QStringLiteral("<a name=")));
  EXPECT_TRUE(page.startsWith(QStringLiteral("<html>\n")));
  EXPECT_TRUE(page.endsWith(QStringLiteral("</body>\n</html>\n")));
}

// A plain text with markup characters stays text wherever it lands: in an attribute (anchor,
// icon path) or between tags (heading, frame words). The body is the program's rich-text help.
TEST(HelpPageHtml, PlainTextsAreEscapedAndTheBodyStaysMarkup) {
  const QString hostile = QStringLiteral("a\"><script>x&y</script>");
  const QString escapedHostile = QStringLiteral("a&quot;&gt;&lt;script&gt;x&amp;y&lt;/script&gt;");
  const HelpPageEntry plain{QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("./i.png"),
                            QStringLiteral("<p>B</p>")};
  struct Case {
    const char* field;
    HelpPageEntry entry;
    HelpPageTexts texts;
  };
  const HelpPageTexts hostileTexts{hostile, hostile, hostile};
  const Case cases[] = {
      {"anchor", {hostile, plain.heading, plain.iconPath, plain.body}, kTexts},
      {"heading", {plain.anchor, hostile, plain.iconPath, plain.body}, kTexts},
      {"icon path", {plain.anchor, plain.heading, hostile, plain.body}, kTexts},
      {"frame words", plain, hostileTexts},
  };
  for (const Case& c : cases) {
    for (HelpPageKind kind : {HelpPageKind::Settings, HelpPageKind::Toolbar}) {
      const QString page = helpPageHtml(kind, c.texts, {c.entry});
      EXPECT_FALSE(page.contains(QStringLiteral("<script>"))) << c.field;
      EXPECT_TRUE(page.contains(escapedHostile)) << c.field;
      EXPECT_TRUE(page.contains(QStringLiteral("\n\t\t\t <p>B</p>\n"))) << c.field;
      // The frame's line count is unchanged: nothing closed a tag early or added lines.
      EXPECT_EQ(page.count(QLatin1Char('\n')),
                helpPageHtml(kind, kTexts, {plain}).count(QLatin1Char('\n')))
          << c.field;
    }
  }
}

// What a page links to beside its language folder ("../stylesheet.css", "../up.gif", a button's
// icon as "../../images/...") is in the help folder and the images folder beside the program.
TEST(HelpPageHtml, EveryFileAPageLinksToBesideItsFolderIsMadeByTheBuild) {
  testApplication();
  const HelpPageEntry entry{QStringLiteral("help"), QStringLiteral("Help"),
                            QStringLiteral("./images/Icon_Help.png"), QStringLiteral("<p>B</p>")};
  const QString languageFolder = programFile(QStringLiteral("./doc/en"));
  const QRegularExpression link(QStringLiteral("(?:src|href)=\"(\\.\\./[^\"]*)\""));
  for (HelpPageKind kind : {HelpPageKind::Settings, HelpPageKind::Toolbar}) {
    QStringList linked;
    for (const auto& match : link.globalMatch(helpPageHtml(kind, kTexts, {entry}))) {
      linked << match.captured(1);
    }
    linked.removeDuplicates();
    EXPECT_GE(linked.size(), 5) << "style sheet, icon, logo, the button's icon and the up arrow";
    for (const QString& target : linked) {
      const QString file = QDir::cleanPath(languageFolder + QLatin1Char('/') + target);
      EXPECT_TRUE(QFileInfo(file).isFile())
          << target.toStdString() << " is missing: " << file.toStdString();
      if (!target.endsWith(QLatin1String(".css"))) {
        EXPECT_FALSE(QImage(file).isNull()) << target.toStdString() << " is no picture";
      }
    }
  }
  // The pages give the up arrow's size.
  EXPECT_EQ(QImage(programFile(QStringLiteral("./doc/up.gif"))).size(), QSize(13, 12));
}

TEST(HelpPageFolder, OnlyTwoLettersNameTheLanguageFolder) {
  const QString help = QStringLiteral("/opt/ravix/doc");
  struct Case {
    const char* locale;
    const char* folder;  // null: no folder
  };
  const Case cases[] = {{"de", "/opt/ravix/doc/de"},
                        {"de_DE", "/opt/ravix/doc/de"},
                        {"EN", "/opt/ravix/doc/EN"},
                        {"..", nullptr},
                        {"x/y", nullptr},
                        {"/e", nullptr},
                        {"d", nullptr},
                        {"", nullptr},
                        {"1a", nullptr},
                        {"\xc3\xa9s", nullptr}};
  for (const Case& c : cases) {
    const std::optional<QString> folder = helpPageFolder(help, QString::fromUtf8(c.locale));
    if (c.folder == nullptr) {
      EXPECT_FALSE(folder.has_value()) << c.locale << " -> " << qPrintable(folder.value_or(""));
    } else {
      EXPECT_EQ(folder.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.folder))
          << c.locale;
    }
  }
}

class HelpPageFiles : public ::testing::Test {
 protected:
  bool write(HelpPageKind kind, const char* locale) {
    return writeHelpPage(kind, help_.filePath(QStringLiteral("doc")), QString::fromLatin1(locale),
                         kTexts, {});
  }
  QString path(const char* relative) const { return help_.filePath(QString::fromLatin1(relative)); }
  QTemporaryDir help_;
};

TEST_F(HelpPageFiles, LocaleOutsideTheHelpFolderWritesNothing) {
  ASSERT_TRUE(QDir().mkpath(path("doc")));
  EXPECT_FALSE(write(HelpPageKind::Toolbar, ".."));
  EXPECT_FALSE(write(HelpPageKind::Settings, "x/y"));
  EXPECT_EQ(QDir(help_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("doc")});
  EXPECT_TRUE(QDir(path("doc")).isEmpty());
}

TEST_F(HelpPageFiles, FileWhereTheLanguageFolderShouldBeFailsBothPagesAndKeepsTheFile) {
  ASSERT_TRUE(QDir().mkpath(path("doc")));
  QFile blocker(path("doc/de"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("not a folder");
  blocker.close();
  EXPECT_FALSE(write(HelpPageKind::Settings, "de"));
  EXPECT_FALSE(write(HelpPageKind::Toolbar, "de"));
  EXPECT_EQ(readAll(path("doc/de")), "not a folder");
}

TEST_F(HelpPageFiles, PageThatCannotBeWrittenLeavesTheOtherPageWritten) {
  // A folder stands where the settings page should be.
  ASSERT_TRUE(QDir().mkpath(path("doc/de/settings_doc_tab_0.html")));
  EXPECT_FALSE(write(HelpPageKind::Settings, "de"));
  EXPECT_TRUE(write(HelpPageKind::Toolbar, "de"));
  EXPECT_EQ(readAll(path("doc/de/index.html")),
            helpPageHtml(HelpPageKind::Toolbar, kTexts, {}).toStdString());
  EXPECT_TRUE(QFileInfo(path("doc/de/settings_doc_tab_0.html")).isDir());
}

}  // namespace
}  // namespace ravix
