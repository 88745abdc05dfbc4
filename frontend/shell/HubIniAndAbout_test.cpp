// The Hub's INI editor and About box on a real Hub and hook library: the About box used by real
// dwell clicks (the additional-settings toggle, Submit Feedback and Help through the Hub's opener;
// a dwell click beside its buttons does nothing; a dwell on Help acts while Qt holds a wrong frame
// for the box), the INI editor opened from the Hub with the other dialogs closed, its Apply
// making the Hub read the person's text and its Restore Defaults restoring the profile's
// defaults, and the feedback command through the opener. No test starts a browser.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include "Settings.h"
#include <QTextEdit>
#include <QWindow>
#include <vector>

#include "About.h"
#include "FeedbackPage.h"
#include "HubGazeFeed.h"
#include "HubTesting.h"
#include "IniEditor.h"
#include "OnePixelFrame.h"
#include "ProgramSettings.h"
#include "TipPages.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

void recordOpens(Hub& hub, std::vector<QUrl>& opened) {
  hub.setUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
}

class HubIniAndAboutTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    // Beside a tracker application the device stays closed: only the gaze a test feeds counts.
    partialIntegration = true;
  }
};

// The About box used by gaze: the hook library's dwell clicks, on the box's own window, are not
// performed by the library (clicks on the program stay off) but reach the box through the Hub.
class HubAboutByGazeTest : public HubIniAndAboutTest {
 protected:
  void SetUp() override {
    HubIniAndAboutTest::SetUp();
    setShortDwellClicks();
  }
  // Looks at `point` (global) until `done` holds.
  static bool lookUntil(QPoint point, const std::function<bool()>& done) {
    auto* inject =
        hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
    if (inject == nullptr) return false;
    return processEventsUntil(
        [&] {
          inject(platform::nowMs(), point.x(), point.y(), true, true, true);
          processEventsFor(kGazeSampleMs);
          return done();
        },
        kWaitMs);
  }
  static QPoint centreOf(const QWidget& widget) {
    return widget.mapToGlobal(widget.rect().center());
  }
};

TEST_F(HubAboutByGazeTest, TheAboutBoxIsUsedByDwellClicksOnItsButtonsOnly) {
  Hub hub;
  std::vector<QUrl> opened;
  recordOpens(hub, opened);
  ASSERT_TRUE(
      processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_KEYBOARD_HOOK) != 0; }, kWaitMs))
      << "the hook thread never started its hooks";
  About* box = hub.aboutBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QStringLiteral("Model: "))) << box->text().toStdString();

  hub.show();
  hub.doAbout();
  EXPECT_FALSE(hub.isVisible()) << "the settings window stayed over the About box";
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*box); }, kWaitMs))
      << "the About box never showed";

  // A dwell click beside the buttons, inside the box: it reaches the Hub and changes nothing.
  int clicksBeside = 0;
  const QPoint beside = box->mapToGlobal(QPoint(8, 8));
  QObject::connect(
      hub.hookThread(), &HakmarThread::HakmarEvent, &hub,
      [&](QPoint pos, qreal progress, Hakmar_Event, VKeyCode, Hakmar_Action action, Hakmar_Source,
          Hakmar_Flags) {
        if (action != HAKMAR_NO_ACTION && progress >= 0 && (pos - beside).manhattanLength() < 20) {
          ++clicksBeside;
        }
      });
  ASSERT_TRUE(lookUntil(beside, [&] { return clicksBeside > 0; }))
      << "looked beside the About box's buttons for 10 s waiting for a dwell click";
  // A watch over a tick of the Hub's timer that the box stays.
  processEventsFor(Hub::kHubTimerMs);
  EXPECT_TRUE(box->isVisible()) << "a dwell click beside the buttons closed the box";
  EXPECT_FALSE(box->additionalSettingsButton()->isChecked());
  EXPECT_TRUE(opened.empty());

  QPushButton& toggle = *box->additionalSettingsButton();
  ASSERT_TRUE(lookUntil(centreOf(toggle), [&] { return toggle.isChecked(); }))
      << "looked at the additional-settings toggle for 10 s waiting for a dwell click";
  EXPECT_TRUE(box->isVisible()) << "the toggle closed the box";
  EXPECT_TRUE(Settings().value("Hub/show_hidden_settings").toBool());
  EXPECT_TRUE(hub.hiddenSettingsShown()) << "the settings window's hidden settings stayed hidden";

  ASSERT_TRUE(lookUntil(centreOf(*box->feedbackButton()), [&] { return !box->isVisible(); }))
      << "looked at Submit Feedback for 10 s waiting for a dwell click";
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], feedbackPageAddress(Settings()));
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess());
  hub.close();
}

TEST_F(HubAboutByGazeTest, TheIniEditorIsUsedByDwellClicks) {
  Hub hub;
  ASSERT_TRUE(
      processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_KEYBOARD_HOOK) != 0; }, kWaitMs))
      << "the hook thread never started its hooks";
  hub.doIniAction();
  IniEditor* editor = hub.iniEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*editor); }, kWaitMs))
      << "the INI editor never showed";
  QString text = editor->textEdit()->toPlainText();
  ASSERT_TRUE(text.contains("visual_indicator_size=40")) << text.toStdString();
  editor->textEdit()->setPlainText(
      text.replace("visual_indicator_size=40", "visual_indicator_size=44"));
  ASSERT_TRUE(lookUntil(centreOf(*editor->applyButton()), [&] { return !editor->isVisible(); }))
      << "looked at Apply for 10 s waiting for a dwell click to apply the text";
  EXPECT_EQ(hub.settings().visualIndicatorSize, 44) << "Apply did not make the Hub read the file";
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess());
  hub.close();
}

TEST_F(HubIniAndAboutTest, HelpAndFeedbackOpenThroughTheHubsOpener) {
  Hub hub;
  std::vector<QUrl> opened;
  recordOpens(hub, opened);
  About* box = hub.aboutBox();
  ASSERT_NE(box, nullptr);
  hub.doAbout();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*box); }, kWaitMs))
      << "the About box never showed";
  QPushButton& help = *box->helpButton();
  hub.handleHook(help.mapToGlobal(help.rect().center()), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                 HAKMAR_SOURCE_EYE, HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_FALSE(box->isVisible());
  // The help folder's index, when the help pages are there.
  const QFileInfo index(QDir(helpFolder()).filePath("index.html"));
  std::vector<QUrl> expected;
  if (index.isFile()) expected.push_back(QUrl::fromLocalFile(index.absoluteFilePath()));
  EXPECT_EQ(opened, expected);

  opened.clear();
  Settings profile;
  profile.setValue("Hub/feedback_host", "feedback.example.org");
  profile.sync();
  hub.doFeedback();
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://feedback.example.org/Ravix-feedback")});
  hub.close();
}

// A box that Qt met while openbox was still framing it kept a 1 x 1 frame rectangle, and every
// dwell on the box was dropped.
TEST_F(HubIniAndAboutTest, TheAboutBoxAnswersADwellWhileQtHoldsAOnePixelFrameForIt) {
  Hub hub;
  About* box = hub.aboutBox();
  ASSERT_NE(box, nullptr);
  hub.doAbout();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*box); }, kWaitMs))
      << "the About box never showed";
  ASSERT_TRUE(holdOnePixelFrame(*box));
  QPushButton& help = *box->helpButton();
  hub.handleHook(help.mapToGlobal(help.rect().center()), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                 HAKMAR_SOURCE_EYE, HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_FALSE(box->isVisible()) << "a dwell on Help left the About box up";
  hub.close();
}

TEST_F(HubIniAndAboutTest, TheIniEditorOpensFromTheHubAndApplyMakesTheHubReadThePersonsText) {
  Hub hub;
  const QString file = Settings().fileName();
  hub.show();
  hub.doIniAction();
  IniEditor* editor = hub.iniEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(hub.isVisible());
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(*editor); }, kWaitMs))
      << "the INI editor never showed";
  EXPECT_EQ(editor->fileName(), file);
  EXPECT_TRUE(hub.hookThread()->clicksOnThisProcess()) << "the editor cannot be used by gaze";

  QString text = editor->textEdit()->toPlainText();
  ASSERT_TRUE(text.contains("visual_indicator_size=40")) << text.toStdString();
  text.replace("visual_indicator_size=40", "visual_indicator_size=55");
  text += QString::fromUtf16(u"\n[Notes]\nwho=Jörg €\n");
  editor->textEdit()->setPlainText(text);
  editor->on_apply();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess());
  EXPECT_EQ(hub.settings().visualIndicatorSize, 55) << "Apply did not make the Hub read the file";
  EXPECT_EQ(Settings().value("Notes/who").toString(), QString::fromUtf16(u"Jörg €"));
  hub.close();
}

TEST_F(HubIniAndAboutTest, RestoreDefaultsInTheEditorRestoresTheProfilesDefaults) {
  Hub hub;
  {
    Settings profile;
    profile.setValue("My/own_key", "custom");
    profile.setValue("Hub/visual_indicator_size", 55);
    profile.sync();
  }
  hub.doIniAction();
  IniEditor* editor = hub.iniEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->textEdit()->toPlainText().contains("own_key=custom"));
  editor->restoreDefaultsButton()->click();
  EXPECT_FALSE(editor->isVisible());
  const Settings profile(Settings().fileName());
  EXPECT_FALSE(profile.contains("My/own_key")) << "the defaults were not restored";
  EXPECT_EQ(profile.value("Hub/visual_indicator_size").toDouble(), 40);
  EXPECT_EQ(hub.settings().visualIndicatorSize, 40);
  hub.close();
}

TEST_F(HubIniAndAboutTest, OpeningADialogOfTheSettingsClosesTheOthers) {
  Hub hub;
  hub.doIniAction();
  ASSERT_NE(hub.iniEditor(), nullptr);
  hub.on_new_profile();
  ASSERT_NE(hub.createProfileDialog(), nullptr);
  EXPECT_FALSE(hub.iniEditor()->isVisible()) << "the create dialog left the INI editor open";
  hub.doIniAction();
  EXPECT_FALSE(hub.createProfileDialog()->isVisible()) << "the INI editor left the dialog open";
  EXPECT_TRUE(hub.iniEditor()->isVisible());
  EXPECT_TRUE(hub.hookThread()->clicksOnThisProcess());
  hub.on_delete_profile();
  EXPECT_FALSE(hub.iniEditor()->isVisible()) << "the delete dialog left the INI editor open";
  hub.close();
}

}  // namespace
}  // namespace ravix
