// The tips panel on a small folder of generated pictures: paging and its wrap-round, the stored
// page index, a folder without pictures and a picture that has gone, the overview's arming, end
// and shortcut buttons, the buttons by gaze and by mouse, where the slides end, and the picture
// area's size.
#include "TipWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "EventLoopWaits.h"
#include "ProgramFiles.h"
#include "ProgramSettings.h"
#include "RavixWidget.h"
#include "SettingsReader.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

// This is the upper bound on waiting for a slide animation to finish before a test gives up.
constexpr int kSlideDeadlineMs = 15000;
// The panel stores its page index under this key, and the tests read it back through profileValue.
const QString kIndexKey = QStringLiteral("Hub/tip_index");
// Tip*.jpg picks only the Tip01..03 files and *Overview*.jpg only the Ravix_Overview_* files. This
// holds even when both sets share one folder, as they do in TipButtonsTest.
const QStringList kTips{QStringLiteral("Tip*.jpg")};
const QStringList kOverview{QStringLiteral("*Overview*.jpg")};

using B = TipWidget::Button;

// Each test gets a fresh temporary help folder, and every panel is built on it.
class TipWidgetTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    ASSERT_TRUE(help_.isValid());
  }

  // A picture file of `size` in the help folder.
  void addPicture(const QString& name, QSize size = QSize(200, 150), QColor colour = Qt::blue) {
    // The picture is filled with one colour and saved as JPG. A failed save stops the test and
    // names the file.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(help_.filePath(name), "JPG")) << name.toStdString();
  }
  void addThreeTips() {
    addPicture(QStringLiteral("Tip01.jpg"), QSize(200, 150), Qt::red);
    addPicture(QStringLiteral("Tip02.jpg"), QSize(200, 150), Qt::green);
    addPicture(QStringLiteral("Tip03.jpg"), QSize(200, 150), Qt::blue);
  }
  void addThreeOverviewPages() {
    for (const char* name :
         {"Ravix_Overview_1.jpg", "Ravix_Overview_2.jpg", "Ravix_Overview_3.jpg"})
      addPicture(QLatin1String(name));
  }

  // Every panel uses the same index key and the test's help folder. An empty string is passed in
  // the fifth position.
  std::unique_ptr<TipWidget> panel(const QStringList& filters, bool overview,
                                   QWidget* parent = nullptr) {
    return std::make_unique<TipWidget>(filters, overview, kIndexKey, parent, QString(),
                                       help_.path());
  }

  // The value is written through a short-lived Settings object, and profileValue reads it back
  // through another.
  static void setProfileValue(const QString& key, const QVariant& value) {
    Settings settings;
    settings.setValue(key, value);
  }
  static QVariant profileValue(const QString& key) { return Settings().value(key); }

  // Pumps the event loop until no slide is running. It returns false if the deadline passes first.
  static bool slidesEnd(const TipWidget& tips) {
    return processEventsUntil([&] { return !tips.isSliding(); }, kSlideDeadlineMs);
  }

  // The expected sizes are derived from the primary screen's geometry, so the tests hold on any
  // screen size.
  static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

  QTemporaryDir help_;
};

// The label shows a 1-based page over the count. The stored index is checked both at construction
// and after every step.
TEST_F(TipWidgetTest, ThreeTipsPageForwardAndBackAndWrapRound) {
  addThreeTips();
  auto tips = panel(kTips, false);
  ASSERT_TRUE(tips->hasTips());
  EXPECT_EQ(tips->pageCount(), 3);
  EXPECT_EQ(tips->pageIndex(), 0);
  EXPECT_EQ(tips->pageLabelText(), QStringLiteral("1/3"));
  EXPECT_EQ(profileValue(kIndexKey).toInt(), 0) << "the index is written at construction";

  // A member-function pointer lets one loop drive both advance and previous.
  struct Step {
    const char* what;
    void (TipWidget::*move)();
    int index;
    const char* label;
  };
  // Traced from index 0: advance gives 1 then 2, and advance again wraps to 0. Previous from 0
  // wraps to 2, then gives 1.
  const Step steps[] = {
      {"forward", &TipWidget::advance, 1, "2/3"},
      {"forward", &TipWidget::advance, 2, "3/3"},
      {"forward past the last", &TipWidget::advance, 0, "1/3"},
      {"back before the first", &TipWidget::previous, 2, "3/3"},
      {"back", &TipWidget::previous, 1, "2/3"},
  };
  for (const Step& step : steps) {
    (tips.get()->*step.move)();
    EXPECT_EQ(tips->pageIndex(), step.index) << step.what;
    EXPECT_EQ(tips->pageLabelText(), QLatin1String(step.label)) << step.what;
    EXPECT_EQ(profileValue(kIndexKey).toInt(), step.index) << step.what << ": stored index";
  }
}

// With three pages the valid indices are 0..2. So 7 and 3 are past the end, -1 is below it, and
// "two" is not a number, and each of these must start at page 0.
TEST_F(TipWidgetTest, AStoredIndexOutsideThePagesStartsAtTheFirstPage) {
  addThreeTips();
  const QVariant stored[] = {7, 3, -1, QStringLiteral("two")};
  for (const QVariant& value : stored) {
    setProfileValue(kIndexKey, value);
    auto tips = panel(kTips, false);
    EXPECT_EQ(tips->pageIndex(), 0) << value.toString().toStdString();
    EXPECT_EQ(tips->pageLabelText(), QStringLiteral("1/3")) << value.toString().toStdString();
  }
  // A valid stored index is honoured, and the pixel check proves that the picture matches the
  // label, not only the index.
  setProfileValue(kIndexKey, 2);
  auto tips = panel(kTips, false);
  EXPECT_EQ(tips->pageIndex(), 2);
  const QColor shown = tips->currentPicture()->pixmap().toImage().pixelColor(5, 5);
  // JPG is lossy, so the colour is tested against thresholds rather than compared exactly with
  // blue.
  EXPECT_TRUE(shown.blue() > 200 && shown.red() < 50 && shown.green() < 50)
      << "the panel shows the page its label names (the third, blue)";
}

// With no pictures, paging, showing and rereading the settings must all leave index 0, no slide
// and an empty pixmap.
TEST_F(TipWidgetTest, WithoutPicturesThePanelPagesNothingAndKeepsItsShape) {
  auto tips = panel(kTips, false);
  EXPECT_FALSE(tips->hasTips());
  EXPECT_EQ(tips->pageLabelText(), QStringLiteral("0/0"));
  tips->advance();
  tips->previous();
  tips->show();
  tips->readSettings();
  EXPECT_EQ(tips->pageIndex(), 0);
  EXPECT_FALSE(tips->isSliding());
  EXPECT_TRUE(tips->currentPicture()->pixmap().isNull());
  // The blank page is 0.55 of the screen width wide and three quarters of that tall. Both use the
  // width. For example, a 1920-wide screen gives 1056x792 and a button side of 198.
  const int width = static_cast<int>(0.55 * screen().width());
  const int height = static_cast<int>(0.55 * screen().width() * 3.0 / 4.0);
  EXPECT_EQ(tips->pictureAreaSize(), QSize(width, height)) << "a blank 4:3 page";
  const int side = static_cast<int>(0.25 * (0.55 * screen().width() * 3.0 / 4.0));
  EXPECT_EQ(tips->buttonSize(), QSize(side, side));
}

// An overview with no pictures still needs one step to arm. The second step asks for the tips and
// hides the panel.
TEST_F(TipWidgetTest, AnOverviewWithoutPicturesEndsAtTheFirstStepAfterArming) {
  auto overview = panel(kOverview, true);
  int tipsAsked = 0;
  QObject::connect(overview.get(), &TipWidget::showTipWidget, [&] { ++tipsAsked; });
  overview->show();
  overview->advance();
  EXPECT_EQ(tipsAsked, 0) << "the first step only arms";
  overview->advance();
  EXPECT_EQ(tipsAsked, 1);
  EXPECT_FALSE(overview->isVisible());
}

// Tip02 is removed after the panel is built. The test therefore expects each picture to be read
// when its page comes up: the missing one shows blank, and the next one loads again.
TEST_F(TipWidgetTest, APictureThatHasGoneShowsBlank) {
  addThreeTips();
  auto tips = panel(kTips, false);
  ASSERT_TRUE(QFile::remove(help_.filePath(QStringLiteral("Tip02.jpg"))));
  tips->advance();
  ASSERT_TRUE(slidesEnd(*tips)) << "the slide to the missing page did not end";
  EXPECT_TRUE(tips->currentPicture()->pixmap().isNull());
  tips->readSettings();
  EXPECT_EQ(tips->pictureAreaSize().width(), static_cast<int>(0.55 * screen().width()))
      << "a missing page takes the blank page's width";
  tips->advance();
  ASSERT_TRUE(slidesEnd(*tips)) << "the slide past the missing page did not end";
  EXPECT_FALSE(tips->currentPicture()->pixmap().isNull());
  EXPECT_EQ(tips->pageIndex(), 2);
}

// Going forward leaves the old page at the exit position, and going back leaves it at the entry
// position. Either way the new page rests fully opaque and the old one is fully transparent.
TEST_F(TipWidgetTest, SlidesEndWithThePageAtRestAndTheOldOneGone) {
  addThreeTips();
  auto tips = panel(kTips, false);
  tips->show();
  struct Case {
    const char* what;
    void (TipWidget::*move)();
    QPointF outgoingEnd;
  };
  const Case cases[] = {
      {"forward", &TipWidget::advance, TipWidget::kExitPos},
      {"back", &TipWidget::previous, TipWidget::kEntryPos},
  };
  for (const Case& c : cases) {
    (tips.get()->*c.move)();
    EXPECT_TRUE(tips->isSliding()) << c.what;
    ASSERT_TRUE(slidesEnd(*tips)) << c.what << ": the slide did not end";
    EXPECT_EQ(tips->currentPicture()->pos(), TipWidget::kRestPos) << c.what;
    EXPECT_DOUBLE_EQ(tips->currentPicture()->opacity(), 1.0) << c.what;
    ASSERT_NE(tips->outgoingPicture(), nullptr) << c.what;
    EXPECT_EQ(tips->outgoingPicture()->pos(), c.outgoingEnd) << c.what;
    EXPECT_DOUBLE_EQ(tips->outgoingPicture()->opacity(), 0.0) << c.what;
  }
  // Steps faster than the slide: the last page still comes to rest, fully shown.
  tips->advance();
  // The test waits until the slide has begun, so the next two steps interrupt a running slide
  // rather than start from rest.
  ASSERT_TRUE(processEventsUntil(
      [&] { return tips->currentPicture()->pos() != TipWidget::kEntryPos; }, 10'000))
      << "waited 10 s for the slide to move the page";
  tips->advance();
  tips->previous();
  ASSERT_TRUE(slidesEnd(*tips)) << "quick steps: the slides did not end";
  EXPECT_EQ(tips->currentPicture()->pos(), TipWidget::kRestPos);
  EXPECT_DOUBLE_EQ(tips->currentPicture()->opacity(), 1.0);
}

// The overview ends up showing its Hide and Back buttons, and clears Hub/show_overview only on its
// last page. A step past the last page emits showTipWidget and isHidding once each, hides the
// panel, and never writes the page index.
TEST_F(TipWidgetTest, TheOverviewArmsThenPagesThenHandsOverToTheTips) {
  addThreeOverviewPages();
  auto overview = panel(kOverview, true);
  int tipsAsked = 0;
  int hidings = 0;
  QObject::connect(overview.get(), &TipWidget::showTipWidget, [&] { ++tipsAsked; });
  QObject::connect(overview.get(), &TipWidget::isHidding, [&] { ++hidings; });
  overview->show();
  EXPECT_TRUE(overview->button(B::Hide)->isHidden()) << "no way out of the overview at first";
  EXPECT_TRUE(overview->button(B::Back)->isHidden());

  overview->advance();
  EXPECT_EQ(overview->pageIndex(), 0) << "the first step only arms";
  overview->advance();
  EXPECT_EQ(overview->pageIndex(), 1);
  EXPECT_FALSE(overview->button(B::Back)->isHidden());
  EXPECT_TRUE(readBoolSetting(systemSettings(), QStringLiteral("Hub/show_overview")));
  overview->advance();
  EXPECT_EQ(overview->pageIndex(), 2);
  EXPECT_FALSE(overview->button(B::Hide)->isHidden()) << "the last page can be hidden";
  EXPECT_FALSE(readBoolSetting(systemSettings(), QStringLiteral("Hub/show_overview")))
      << "an overview seen to its last page is not shown at the next start";
  EXPECT_EQ(tipsAsked, 0);
  overview->advance();
  EXPECT_EQ(tipsAsked, 1);
  EXPECT_EQ(hidings, 1);
  EXPECT_FALSE(overview->isVisible());
  EXPECT_FALSE(profileValue(kIndexKey).isValid()) << "the overview keeps no page index";
}

// The cases cover a single name, a padded capitalised name beside a second one, an unknown name
// that is ignored while the known one shows, and no value at all, which shows nothing.
TEST_F(TipWidgetTest, AnOverviewPageShowsTheShortcutsItNames) {
  addThreeOverviewPages();
  struct Case {
    QVariant buttons;
    std::vector<B> shown;
  };
  const Case cases[] = {
      {QStringLiteral("live_view"), {B::LiveView}},
      {QStringList{QStringLiteral(" Settings "), QStringLiteral("update_calibration")},
       {B::Settings, B::CalibrationUpdate}},
      {QStringList{QStringLiteral("calibration"), QStringLiteral("nonsense")}, {B::Calibration}},
      {QVariant(), {}},
  };
  for (const Case& c : cases) {
    // The Overview group is cleared before each case so an earlier case's buttons cannot leak into
    // the next.
    Settings().remove(QStringLiteral("Overview"));
    if (c.buttons.isValid()) setProfileValue(QStringLiteral("Overview/buttons_0"), c.buttons);
    auto overview = panel(kOverview, true);
    overview->show();
    for (B which : {B::Settings, B::Calibration, B::CalibrationUpdate, B::LiveView}) {
      const bool wanted = std::find(c.shown.begin(), c.shown.end(), which) != c.shown.end();
      EXPECT_EQ(!overview->button(which)->isHidden(), wanted)
          << c.buttons.toStringList().join(',').toStdString() << ": button "
          << static_cast<int>(which);
    }
  }
}

// A tips panel ignores the overview's shortcut setting. A panel that has a parent hides its Hide
// button.
TEST_F(TipWidgetTest, TheTipsPanelShowsNoShortcutsAndAChildPanelNoHideButton) {
  addThreeTips();
  setProfileValue(QStringLiteral("Overview/buttons_0"), QStringLiteral("live_view"));
  auto tips = panel(kTips, false);
  EXPECT_TRUE(tips->button(B::LiveView)->isHidden());
  EXPECT_FALSE(tips->button(B::Hide)->isHidden());
  QWidget owner;
  auto child = panel(kTips, false, &owner);
  EXPECT_TRUE(child->button(B::Hide)->isHidden());
  // The child is deleted while its owner still lives, so Qt's parent deletion and the unique_ptr
  // never both delete it.
  child.reset();
}

// The buttons work by gaze (hook events) and by mouse; the pointer is answered by the test, so
// nothing real moves here (the button base's tests cover the real pointer).
class TipButtonsTest : public TipWidgetTest {
 protected:
  // The folder holds both picture sets, so the two filters are exercised side by side.
  void SetUp() override {
    TipWidgetTest::SetUp();
    addThreeTips();
    addThreeOverviewPages();
  }
  // A gaze dwell that starts, completes and ends on `target`.
  static void dwellOn(TipWidget& tips, QWidget& target) {
    const QPoint at = target.mapToGlobal(target.rect().center());
    for (qreal progress : {-100.0, 100.0, -200.0}) {
      emit tips.passOnHook(at, progress, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                           HAKMAR_FLAG_NONE);
    }
  }
  // While the click runs, the test reports only `target` as under the pointer, and its centre as
  // the pointer's place.
  static void clickOn(QWidget& target) {
    ScopedUnderPointerForTesting pointer(
        [&](const QWidget& w) { return &w == &target; },
        [&] { return target.mapToGlobal(target.rect().center()); });
    QTest::mouseClick(&target, Qt::LeftButton);
  }
};

// Each gaze block answers every widget as under the pointer. The block closes before the mouse
// clicks, so clickOn's own answer applies to them. Expected pages: gaze next 1, gaze back 0, mouse
// back wraps to 2, mouse next wraps to 0. A dwell on Hide then hides the panel and emits isHidding
// once.
TEST_F(TipButtonsTest, GazeAndMouseOnTheButtonsPageAndHide) {
  auto tips = panel(kTips, false);
  tips->show();
  int hidings = 0;
  QObject::connect(tips.get(), &TipWidget::isHidding, [&] { ++hidings; });
  {
    ScopedUnderPointerForTesting gaze([](const QWidget&) { return true; }, [] { return QPoint(); });
    dwellOn(*tips, *tips->button(B::Forward));
    EXPECT_EQ(tips->pageIndex(), 1) << "gaze on next, once for the whole gesture";
    dwellOn(*tips, *tips->button(B::Back));
    EXPECT_EQ(tips->pageIndex(), 0) << "gaze on previous";
  }
  clickOn(*tips->button(B::Back));
  EXPECT_EQ(tips->pageIndex(), 2) << "mouse on previous wraps to the last page";
  clickOn(*tips->button(B::Forward));
  EXPECT_EQ(tips->pageIndex(), 0) << "mouse on next wraps to the first page";
  {
    ScopedUnderPointerForTesting gaze([](const QWidget&) { return true; }, [] { return QPoint(); });
    dwellOn(*tips, *tips->button(B::Hide));
  }
  EXPECT_FALSE(tips->isVisible());
  EXPECT_EQ(hidings, 1);
}

// All four shortcuts are named, so each dwell should emit its own signal, in the order the dwells
// happen.
TEST_F(TipButtonsTest, OverviewShortcutsAskForTheirWindows) {
  setProfileValue(QStringLiteral("Overview/buttons_0"),
                  QStringList{QStringLiteral("settings"), QStringLiteral("calibration"),
                              QStringLiteral("update_calibration"), QStringLiteral("live_view")});
  auto overview = panel(kOverview, true);
  QStringList asked;
  QObject::connect(overview.get(), &TipWidget::showHub, [&] { asked << "settings"; });
  QObject::connect(overview.get(), &TipWidget::launchZuntCal, [&] { asked << "calibration"; });
  QObject::connect(overview.get(), &TipWidget::launchSingleCal, [&] { asked << "update"; });
  QObject::connect(overview.get(), &TipWidget::doLiveViewShow, [&] { asked << "live view"; });
  overview->show();
  ScopedUnderPointerForTesting gaze([](const QWidget&) { return true; }, [] { return QPoint(); });
  for (B which : {B::Settings, B::Calibration, B::CalibrationUpdate, B::LiveView}) {
    dwellOn(*overview, *overview->button(which));
  }
  EXPECT_EQ(asked, (QStringList{"settings", "calibration", "update", "live view"}));
}

TEST_F(TipWidgetTest, ThePictureAreaFollowsThePictureAndTheScreen) {
  const QRect s = screen();
  struct Case {
    const char* what;
    QSize picture;
    Qt::Orientation orientation;
    QSize area;
  };
  const int wideWidth = static_cast<int>(0.55 * s.width());
  const int tallHeight = static_cast<int>(0.65 * s.height());
  const Case cases[] = {
      {"small, horizontal: as it is", QSize(200, 150), Qt::Horizontal, QSize(200, 150)},
      {"wide, horizontal: scaled to the width", QSize(4 * s.width(), s.width()), Qt::Horizontal,
       QSize(wideWidth, static_cast<int>(0.55 * s.width() / 4.0))},
      {"small, vertical: as it is", QSize(200, 150), Qt::Vertical, QSize(200, 150)},
      {"tall, vertical: scaled to the height", QSize(s.height(), 2 * s.height()), Qt::Vertical,
       QSize(static_cast<int>(0.65 * s.height() / 2.0), tallHeight)},
  };
  for (const Case& c : cases) {
    // The folder is emptied and made again, so each case sees only its own Tip1.jpg.
    QDir(help_.path()).removeRecursively();
    QDir().mkpath(help_.path());
    addPicture(QStringLiteral("Tip1.jpg"), c.picture);
    auto tips = panel(kTips, false);
    tips->setOrientation(c.orientation);
    tips->readSettings();
    EXPECT_EQ(tips->pictureAreaSize(), c.area) << c.what;
    const int side = static_cast<int>(0.25 * c.area.height());
    // The button side is a quarter of the area's height, allowed to differ by one pixel.
    EXPECT_NEAR(tips->buttonSize().width(), side, 1) << c.what;
    EXPECT_EQ(tips->currentPicture()->pixmap().size(), c.area) << c.what << ": picture fitted";
  }
}

// A button size set from outside must survive readSettings. The back button is expected at a
// smaller size than the forward one.
TEST_F(TipWidgetTest, AButtonSizeFromOutsideStays) {
  addThreeTips();
  auto tips = panel(kTips, false);
  tips->setButtonSize(QSize(40, 40));
  tips->readSettings();
  EXPECT_EQ(tips->buttonSize(), QSize(40, 40));
  EXPECT_EQ(tips->button(B::Forward)->size(), QSize(40, 40));
  EXPECT_EQ(tips->button(B::Back)->size(), QSize(34, 34));
}

// Every button of a tips panel and of an overview panel shows a picture drawn by the build into
// the images folder beside the program (the test runs from its own build folder, which has none).
TEST_F(TipWidgetTest, EveryButtonOfThePanelsShowsAPictureBesideTheProgram) {
  // Both panels are built, so the buttons of the tips panel and of the overview are all checked.
  addThreeTips();
  addThreeOverviewPages();
  const auto tips = panel(kTips, false);
  const auto overview = panel(kOverview, true);
  for (const TipWidget* each : {tips.get(), overview.get()}) {
    const QList<RavixWidget*> buttons = each->findChildren<RavixWidget*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const RavixWidget* button : buttons) {
      EXPECT_FALSE(loadProgramPicture(button->getIconPath()).isNull())
          << button->objectName().toStdString() << ": " << button->getIconPath().toStdString();
    }
  }
}

}  // namespace
}  // namespace ravix
