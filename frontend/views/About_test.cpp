// The About box: its version text, the lines appended to it, and its buttons operated by hook
// events at points on and off them (only a click on a button carries it out) and by the mouse
// (which only closes the box); the feedback page's address from its setting.
#include "About.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include "Settings.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FeedbackPage.h"
#include "ProgramSettings.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "TestFiles.h"

namespace ravix {
namespace {

// Gives the global centre of a widget, the kind of point that handleHook compares with the
// buttons' screen rectangles.
QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

// Each test runs on the settings folder from SettingsTestFolder and on a temporary folder holding
// an empty "doc" help folder, which the tests fill with index pages.
class AboutTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    ASSERT_TRUE(folder_.isValid());
    help_ = folder_.filePath(QStringLiteral("doc"));
    ASSERT_TRUE(QDir().mkpath(help_));
  }

  // A click of the hook library at `pos` (a dwell that completed).
  static void clickAt(About& box, QPoint pos, Hakmar_Source source = HAKMAR_SOURCE_EYE) {
    // Progress 100 with DO_LEFT_CLICK passes both of handleHook's filters (an action, and a
    // progress other than kHakmarProgressNone); the event type and key code are not looked at.
    box.handleHook(pos, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, source);
  }

  QTemporaryDir folder_;
  QString help_;
};

// Each case gets a new program folder, so no file from one case reaches the next; "no file" checks
// that a folder with no version file gives an empty version.
TEST_F(AboutTest, TheVersionIsTheVersionFileWithoutItsPrefix) {
  const struct {
    const char* what;
    const char* file;  // below the folder
    QByteArray bytes;
    const char* version;
  } cases[] = {
      {"one line", "version.txt", "Ravix_3.07.11.42\n", "3.07.11.42"},
      {"the number over two lines", "version.txt", "Ravix_3.07\n.11.42\n", "3.07.11.42"},
      {"blanks around it", "version.txt", "  Ravix_1.2 \r\n", "1.2"},
      {"only in the release folder", "release/version.txt", "Ravix_2.0", "2.0"},
      {"no file", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    QTemporaryDir program;
    if (c.file) {
      ASSERT_TRUE(writeTestFile(program.filePath(QLatin1String(c.file)), c.bytes));
    }
    EXPECT_EQ(About::versionText(program.path()), QLatin1String(c.version)) << c.what;
  }
  QTemporaryDir program;
  // A version holding markup must appear escaped in the box's rich text and not be rendered as
  // bold.
  ASSERT_TRUE(writeTestFile(program.filePath(QStringLiteral("version.txt")), "Ravix_<b>9</b>"));
  About box(nullptr, program.path(), help_);
  EXPECT_TRUE(box.text().contains(QStringLiteral("Version &lt;b&gt;9&lt;/b&gt;")))
      << "the version file's text is not escaped: " << box.text().toStdString();
}

// The default arguments point at the real program folder, so this checks the version and logo
// lying beside the test program, as found through kApplicationVersion.
TEST_F(AboutTest, TheProgramsOwnBoxShowsItsVersionAndLogo) {
  About box;
  EXPECT_TRUE(box.text().contains(QStringLiteral("Version ") + QLatin1String(kApplicationVersion)))
      << box.text().toStdString();
  EXPECT_TRUE(box.text().contains(QStringLiteral("images/logo.png\"")))
      << "the logo beside the program is not shown: " << box.text().toStdString();
}

// Two appends must keep their order before the marker, and the marker must stay last in the text
// cell.
TEST_F(AboutTest, AppendedLinesFollowEachOtherBeforeTheMarker) {
  About box(nullptr, folder_.path(), help_);
  box.append(QStringLiteral("A"));
  box.append(QStringLiteral("B"));
  EXPECT_TRUE(box.text().contains(QStringLiteral("AB") + QLatin1String(About::kMoreMarker)))
      << box.text().toStdString();
  EXPECT_TRUE(box.text().endsWith(QLatin1String(About::kMoreMarker) +
                                  QStringLiteral("</td></tr></table>")));
}

TEST_F(AboutTest, OnlyAClickOnAButtonCarriesItOut) {
  ASSERT_TRUE(writeTestFile(help_ + QStringLiteral("/index.html"), "<html/>"));
  About box(nullptr, folder_.path(), help_);
  QSignalSpy opened(&box, &About::urlRequested);
  QSignalSpy toggled(&box, &About::showHiddenSettings);
  box.show();
  const QPoint ok = centreOf(*box.okButton());
  // Two pixels in from the box's corner lies inside the box but on none of its buttons.
  const QPoint outside = box.mapToGlobal(QPoint(2, 2));
  const struct {
    const char* what;
    QPoint pos;
    qreal progress;
    Hakmar_Action action;
    Hakmar_Source source;
  } ignored[] = {
      {"a plain move over OK", ok, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE},
      {"a gesture's start over OK", ok, kHakmarProgressNone, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE},
      {"a click in the box beside the buttons", outside, 100, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE},
      {"a click far from the box", QPoint(-500, -500), 100, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE},
      {"the mouse's own click over OK", ok, kHakmarProgressEnded, DO_LEFT_CLICK,
       HAKMAR_SOURCE_MOUSE},
  };
  // None of these cases may hide the box, and none may emit a signal (checked in total after the
  // loop).
  for (const auto& c : ignored) {
    box.handleHook(c.pos, c.progress, HAKMAR_EVENT_DWELL, 0, c.action, c.source);
    EXPECT_TRUE(box.isVisible()) << c.what;
  }
  EXPECT_EQ(opened.count() + toggled.count(), 0);

  // A click key released over OK: the release performed it.
  box.handleHook(ok, kHakmarProgressEnded, HAKMAR_EVENT_KEY_UP, 13, DO_LEFT_CLICK,
                 HAKMAR_SOURCE_KEYBOARD);
  // A keyboard key-up counts like a gaze dwell; only events from the mouse are left to Qt.
  EXPECT_FALSE(box.isVisible()) << "a click on OK left the box shown";
  // Hidden, where its buttons were, nothing happens.
  clickAt(box, centreOf(*box.helpButton()));
  // The help button keeps its geometry while hidden, so only the visibility check stops this
  // click.
  EXPECT_EQ(opened.count(), 0) << "a hidden box opened its help";
}

// Clicks on the toggle flip it on, then off; each time the button, the stored key and the newest
// signal must agree, while the box stays shown.
TEST_F(AboutTest, TheToggleSwitchesTheAdditionalSettingsAndTheBoxStays) {
  About box(nullptr, folder_.path(), help_);
  QSignalSpy toggled(&box, &About::showHiddenSettings);
  box.show();
  // The fresh settings folder holds no value for the key, so the toggle starts off.
  ASSERT_FALSE(box.additionalSettingsButton()->isChecked());
  for (const bool expected : {true, false}) {
    clickAt(box, centreOf(*box.additionalSettingsButton()));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.additionalSettingsButton()->isChecked(), expected);
    EXPECT_EQ(Settings().value(QStringLiteral("Hub/show_hidden_settings")).toBool(), expected);
    ASSERT_FALSE(toggled.isEmpty());
    EXPECT_EQ(toggled.takeLast().at(0).toBool(), expected);
  }
}

// The help folder is not cleared between cases, so in the last case both index.html and
// en/index.html exist, which shows the language folder is tried first.
TEST_F(AboutTest, HelpOpensTheHelpIndexOfTheLanguageOrTheFolderOrNothingWhenThereIsNone) {
  const struct {
    const char* what;
    const char* written;  // the index page written before the box opens; null: none
    const char* opened;   // null: nothing opened
  } cases[] = {
      {"no help pages", nullptr, nullptr},
      {"the help folder's own page", "index.html", "index.html"},
      // Where the program writes its help pages: one folder per language.
      {"the language's page first", "en/index.html", "en/index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.written) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(help_ + QLatin1Char('/') + c.written).absolutePath()));
      ASSERT_TRUE(writeTestFile(help_ + QLatin1Char('/') + QLatin1String(c.written), "<html/>"));
    }
    About box(nullptr, folder_.path(), help_, QStringLiteral("en"));
    QSignalSpy opened(&box, &About::urlRequested);
    box.show();
    clickAt(box, centreOf(*box.helpButton()));
    EXPECT_FALSE(box.isVisible());
    if (c.opened) {
      ASSERT_EQ(opened.count(), 1);
      EXPECT_EQ(opened.at(0).at(0).toUrl(),
                QUrl::fromLocalFile(QDir(help_).absoluteFilePath(QLatin1String(c.opened))));
    } else {
      EXPECT_EQ(opened.count(), 0);
      // openHelp logs the help root's absolute path when there is no index, and loggedCount looks
      // for that text in the log.
      EXPECT_GE(loggedCount(QDir(help_).absolutePath()), 1) << "the missing help was not logged";
    }
  }
}

// The cases check feedbackPageAddress alone: only a bare host name is taken; a path, user, scheme,
// port or empty text falls back to the default address.
TEST_F(AboutTest, FeedbackOpensThePageOnTheConfiguredHost) {
  const struct {
    const char* what;
    const char* host;  // null: no setting
    const char* address;
  } cases[] = {
      {"no setting", nullptr, "https://www.morvane.com/Ravix-feedback"},
      {"a host", "feedback.example.org", "https://feedback.example.org/Ravix-feedback"},
      {"a host with a path", "evil.example/x?y", "https://www.morvane.com/Ravix-feedback"},
      {"a user and host", "me@evil.example", "https://www.morvane.com/Ravix-feedback"},
      {"an address", "file:///etc/passwd", "https://www.morvane.com/Ravix-feedback"},
      {"a port", "evil.example:8080", "https://www.morvane.com/Ravix-feedback"},
      {"empty", "", "https://www.morvane.com/Ravix-feedback"},
  };
  for (const auto& c : cases) {
    Settings profile;
    if (c.host) {
      profile.setValue(QStringLiteral("Hub/feedback_host"), QString::fromUtf8(c.host));
    } else {
      profile.remove(QStringLiteral("Hub/feedback_host"));
    }
    // Synced so that the new Settings built for feedbackPageAddress reads what was just written.
    profile.sync();
    EXPECT_EQ(feedbackPageAddress(Settings()).toString(), QLatin1String(c.address)) << c.what;
  }
  About box(nullptr, folder_.path(), help_);
  QSignalSpy opened(&box, &About::urlRequested);
  box.show();
  clickAt(box, centreOf(*box.feedbackButton()));
  EXPECT_FALSE(box.isVisible());
  ASSERT_EQ(opened.count(), 1);
  // Only the path is compared, so the check does not depend on the host that the last case left in
  // the profile.
  EXPECT_EQ(opened.at(0).at(0).toUrl().path(), QStringLiteral("/Ravix-feedback"));
}

// Through the mouse every button, the toggle included, just closes the box through QMessageBox.
// Although clicking the checkable toggle flips its state, showEvent reads the stored setting again
// at the next show.
TEST_F(AboutTest, AMousePressOnlyClosesTheBoxAndTheToggleShowsTheStoredSetting) {
  About box(nullptr, folder_.path(), help_);
  QSignalSpy opened(&box, &About::urlRequested);
  QSignalSpy toggled(&box, &About::showHiddenSettings);
  for (QPushButton* button :
       {box.helpButton(), box.feedbackButton(), box.additionalSettingsButton(), box.okButton()}) {
    box.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible()) << button->text().toStdString();
  }
  EXPECT_EQ(opened.count() + toggled.count(), 0) << "a mouse press carried a button out";
  // A mouse click on the toggle must write nothing to the profile.
  EXPECT_FALSE(Settings().contains(QStringLiteral("Hub/show_hidden_settings")));
  box.show();
  EXPECT_FALSE(box.additionalSettingsButton()->isChecked())
      << "the toggle shows a state that is not stored";
}

}  // namespace
}  // namespace ravix
