// The settings sheet on a real display: Cancel leaves the live block and the shared records
// untouched, Apply copies the whole snapshot and publishes the five records, OK/Cancel/Escape
// results and Enter, "Advanced Options" with its pages and memory, the per-frame hand-over,
// restart requests and the sheet's millimetre layout.
#include <SondrelAPI.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "EventLoopPollUntil.h"
#include "SettingsPage_Clicking.h"
#include "SettingsPage_Toolbar.h"
#include "SettingsSheetFixture.h"
#include "ValidateOptions.h"

namespace vistrel {
namespace {

using platform::testing::processEventsFor;
using test::ReadFileBytes;
using test::SettingsSheetTest;

// The five records as the exchange library holds them, as bytes.
std::string SharedRecords() {
  // The records are value-initialised, then filled by the exchange library. All five reads must
  // succeed.
  ClickingOptions clicking{};
  CalibrationOptions calibration{};
  ProcessingOptions processing{};
  CameraOptions camera{};
  ToolbarOptions toolbar{};
  EXPECT_TRUE(GetClickingOptions(&clicking) && GetCalibrationOptions(&calibration) &&
              GetProcessingOptions(&processing) && GetCameraOptions(&camera) &&
              GetToolbarOptions(&toolbar));
  std::string bytes;
  // The fixed order is clicking, calibration, processing, camera, toolbar. RecordsOf is compared
  // against this order.
  for (const auto& [record, size] :
       {std::pair<const void*, std::size_t>{&clicking, sizeof clicking},
        {&calibration, sizeof calibration},
        {&processing, sizeof processing},
        {&camera, sizeof camera},
        {&toolbar, sizeof toolbar}}) {
    bytes.append(static_cast<const char*>(record), size);
  }
  return bytes;
}

std::string RecordsOf(const LiveOptions& block) {
  // Takes the bytes of LiveOptions up to CustomParams_CustomWidth. The Apply test compares these
  // with SharedRecords, so it relies on the five records sitting first in LiveOptions, in the same
  // order and with the same packing.
  return std::string(reinterpret_cast<const char*>(&block),
                     offsetof(LiveOptions, CustomParams_CustomWidth));
}

// Section names in tab order.
std::vector<std::string> Sections(const Settings& sheet) {
  std::vector<std::string> sections;
  for (int index = 0; index < sheet.pageCount(); ++index) {
    sections.push_back(sheet.page(index)->sectionName());
  }
  return sections;
}

const std::vector<std::string> kBasicPages = {"IDD_SettingsPage_Calibration",
                                              "IDD_SettingsPage_Clicking",
                                              "IDD_SettingsPage_Toolbar", "IDD_SettingsPage_Users"};

// Publishing first gives the shared records a baseline. The edits go through three page arrows and
// one direct change to the copy. After Cancel the live block must match byte for byte, no user
// files may exist, and the host sees only entering and leaving the window stack.
TEST_F(SettingsSheetTest, CancelAfterEditsLeavesTheLiveBlockAndTheSharedRecordsUntouched) {
  ASSERT_TRUE(host_.PublishOptions());
  const LiveOptions liveBefore = live_;
  const std::string sharedBefore = SharedRecords();

  Settings& sheet = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    auto& clicking = ShowPage<SettingsPage_Clicking>("IDD_SettingsPage_Clicking");
    clicking.OnZoomFactorArrow(-1);
    clicking.OnDwellTimeArrow(-1);
    ShowPage<SettingsPage_Toolbar>("IDD_SettingsPage_Toolbar").OnButtonWidthArrow(-1);
    sheet.optionsCopy().camera.Camera_GainValue = 77.0;
    sheet.findChild<QPushButton*>("IDCANCEL")->click();
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultCancel);

  EXPECT_EQ(std::memcmp(&live_, &liveBefore, sizeof live_), 0);
  EXPECT_EQ(SharedRecords(), sharedBefore);
  EXPECT_FALSE(std::filesystem::exists(data_ / "UserList.txt"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "Settings_Default User.txt"));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"EnterWindowStack", "LeaveWindowStack"}));
}

// Edits reach all five records and one custom field, while live_ is also changed as if by the
// option pull. Apply replaces the live block with the copy, so the live-side 33 and 4 are
// overwritten. It also publishes the copy's records, writes the Default User files and disables
// Apply.
TEST_F(SettingsSheetTest, ApplyCopiesTheWholeSnapshotAndPublishesTheFiveRecords) {
  Settings& sheet = OpenSheet();
  LiveOptions& copy = sheet.optionsCopy();
  copy.clicking.Click_ZoomFactor = 7;
  copy.calibration.Calibration_TargetTime = 21;
  copy.processing.Processing_SmoothingFactor = 99;
  copy.camera.Camera_GainValue = 42.5;
  copy.toolbar.Toolbar_ImageDisplayType = 1;
  copy.CustomParams_FilterMode = 2;
  // The option pull changes the live block while the sheet is open: Apply replaces it.
  live_.clicking.Dwell_BoxSize = 33;
  live_.CustomParams_FilterMode = 4;
  const LiveOptions expected = copy;

  ASSERT_TRUE(sheet.OnApplyNow());
  EXPECT_TRUE(OptionsEqual(live_, expected));
  // Dwell_BoxSize is checked on its own because it is the field the live side changed.
  EXPECT_EQ(live_.clicking.Dwell_BoxSize, expected.clicking.Dwell_BoxSize);
  EXPECT_EQ(SharedRecords(), RecordsOf(expected));
  // The current user's settings and the user list were written from the copy.
  EXPECT_NE(ReadFileBytes(data_ / "Settings_Default User.txt").find("[Click_ZoomFactor] = 7"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(data_ / "UserList.txt"), "Default User\n");
  EXPECT_EQ(host_.currentUserText, "Current User: Default User");
  EXPECT_FALSE(sheet.applyButton()->isEnabled());
}

TEST_F(SettingsSheetTest, OkAppliesAndEnterNeverClosesTheSheet) {
  Settings& sheet = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    QPushButton* ok = sheet.findChild<QPushButton*>("IDC_btnMyOK");
    // Return and Enter, sent both to the sheet and to the OK button, must leave the sheet open.
    // Only the click on OK closes it with kResultOk and applies the 30.
    for (QWidget* target : {static_cast<QWidget*>(&sheet), static_cast<QWidget*>(ok)}) {
      for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
      }
    }
    EXPECT_TRUE(sheet.isVisible());
    sheet.optionsCopy().toolbar.Toolbar_ButtonSizeX = 30;
    ok->click();
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultOk);
  EXPECT_EQ(live_.toolbar.Toolbar_ButtonSizeX, 30);
}

TEST_F(SettingsSheetTest, EscapeIsCancel) {
  Settings& sheet = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    sheet.optionsCopy().toolbar.Toolbar_ButtonSizeX = 30;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&sheet, &escape);
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultCancel);
  // Escape ends with kResultCancel, and the live value keeps its starting 17.
  EXPECT_EQ(live_.toolbar.Toolbar_ButtonSizeX, 17);
}

TEST_F(SettingsSheetTest, AdvancedOptionsAddsThreePagesAndTheSheetRemembersItsState) {
  // With the host reporting no Sumix camera, the plain Camera page is the one added.
  host_.sumixCamera = false;
  Settings& first = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    EXPECT_EQ(Sections(first), kBasicPages);
    EXPECT_EQ(first.tabs()->currentIndex(), 0);
    first.advancedCheck()->click();
    std::vector<std::string> advanced = kBasicPages;
    advanced.insert(advanced.end(), {"IDD_SettingsPage_Camera", "IDD_SettingsPage_Processing",
                                     "IDD_SettingsPage_MorvaneLabs"});
    EXPECT_EQ(Sections(first), advanced);
    EXPECT_EQ(first.tabs()->tabText(4), "Camera");
    EXPECT_EQ(first.tabs()->tabText(6), "Morvane Labs");
    first.tabs()->setCurrentIndex(5);
    // Rejecting still records the check box state and the current tab, 5, for the next opening.
    first.reject();
  });
  first.DoModal();
  EXPECT_TRUE(memory_.advancedOptionsChecked);
  EXPECT_EQ(memory_.lastSettingsPage, 5);

  // The second sheet opens with seven pages on tab 5 and the box checked. Unchecking it goes back
  // to the four basic pages, and OK records index 2 and the unchecked state.
  Settings& second = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    EXPECT_EQ(second.pageCount(), 7);
    EXPECT_EQ(second.tabs()->currentIndex(), 5);
    EXPECT_TRUE(second.advancedCheck()->isChecked());
    second.advancedCheck()->click();
    EXPECT_EQ(Sections(second), kBasicPages);
    second.tabs()->setCurrentIndex(2);
    second.OnMyOK();
  });
  EXPECT_EQ(second.DoModal(), Settings::kResultOk);
  EXPECT_FALSE(memory_.advancedOptionsChecked);
  EXPECT_EQ(memory_.lastSettingsPage, 2);
}

TEST_F(SettingsSheetTest, AdvancedOptionsGrowsTheSheetOnBothSidesAndKeepsItOnTheScreen) {
  struct Case {
    const char* name;
    bool nearRightEdge;  // placed 30 pixels in from the right edge, else centred
  };
  for (const Case c : {Case{"centred", false}, Case{"near the right edge", true}}) {
    memory_.advancedOptionsChecked = false;
    Settings& sheet = OpenSheet();
    QRect area;
    QRect before;
    QRect after;
    // The window manager places the sheet in its own time: a place counts once it has held for
    // 200 ms.
    const auto settledAt = [&](const char* what, const std::function<bool(const QRect&)>& wanted) {
      QRect seen = sheet.frameGeometry();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < deadline) {
        processEventsFor(std::chrono::milliseconds(200));
        const QRect now = sheet.frameGeometry();
        if (now == seen && wanted(now)) return true;
        seen = now;
      }
      ADD_FAILURE() << c.name << ": gave up waiting for " << what << "; the sheet is at "
                    << seen.left() << ", " << seen.top() << ", " << seen.width() << " x "
                    << seen.height();
      return false;
    };
    WhenModalOpens([&](QWidget*) {
      area = sheet.screen()->availableGeometry();
      const QRect shown = sheet.frameGeometry();
      // The near-edge case puts the frame's right edge 30 pixels in from the screen area. For
      // example, with a right edge of 1919 and a width of 600, left is 1290 and the frame ends at
      // 1889.
      const int left = c.nearRightEdge ? area.right() + 1 - 30 - shown.width()
                                       : area.center().x() - shown.width() / 2;
      const QPoint place(left, area.top() + 40);
      sheet.move(place);
      // Near it: the window manager may keep the frame's margins out of a window's place.
      if (settledAt("the sheet at its place", [&](const QRect& r) {
            // The position has to be within 20 pixels across and 40 down.
            return std::abs(r.left() - place.x()) <= 20 && std::abs(r.top() - place.y()) <= 40;
          })) {
        before = sheet.frameGeometry();
        sheet.advancedCheck()->click();
        settledAt("the sheet grown", [&](const QRect& r) { return r.width() > before.width(); });
        after = sheet.frameGeometry();
      }
      sheet.reject();
    });
    sheet.DoModal();
    ASSERT_GT(after.width(), before.width()) << c.name;
    EXPECT_TRUE(area.contains(after))
        << c.name << ": the sheet at " << after.left() << ".." << after.right() << ", "
        << after.top() << ".." << after.bottom() << " on a screen area " << area.left() << ".."
        << area.right();
    // The top must not move. Near the edge, the grown sheet must end flush with the area's right
    // edge. When centred, it must grow by the same amount on each side, give or take one pixel.
    EXPECT_EQ(after.top(), before.top()) << c.name;
    if (c.nearRightEdge) {
      EXPECT_EQ(after.right(), area.right()) << c.name << ": pushed back just onto the screen";
    } else {
      EXPECT_LE(std::abs((before.left() - after.left()) - (after.right() - before.right())), 1)
          << c.name << ": grown " << before.left() - after.left() << " to the left and "
          << after.right() - before.right() << " to the right";
    }
  }
}

TEST_F(SettingsSheetTest, TheCameraPageFollowsTheCamera) {
  struct Case {
    DeviceKind kind;
    bool bound;
    int binningSupport;
    bool sumix;
  };
  // The Sumix page is chosen for the Sumix kind even when unbound and with its library missing. It
  // is also chosen for a bound library device with binning support 0. Support 1, an unbound
  // library device, FlyCapture and no device all give the plain page.
  const Case cases[] = {
      {kDeviceSumix, false, kDeviceLibMissing, true},
      {kDeviceLibrary, true, 0, true},
      {kDeviceLibrary, true, 1, false},
      {kDeviceLibrary, false, 0, false},
      {kDeviceFlyCapture, true, 0, false},
      {kDeviceNone, false, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UseSumixCameraPageFor(c.kind, c.bound, c.binningSupport), c.sumix)
        << "kind " << c.kind << " bound " << c.bound << " support " << c.binningSupport;
  }

  host_.sumixCamera = true;
  Settings& sheet = OpenSheet();
  sheet.advancedCheck()->setChecked(true);
  // Qt's setChecked emits no clicked signal, so the handler is run by hand to rebuild the pages.
  sheet.OnAdvancedOptions();
  EXPECT_EQ(sheet.page(4)->sectionName(), "IDD_SettingsPage_Sumix_Camera");
}

// A frame as the frame thread hands it over.
FrameState Frame(bool imageReady, bool cursorMove, bool click,
                 std::int32_t pendingClick = kFrameDwellClick) {
  FrameState frame;
  frame.imageReady = imageReady;
  frame.cursorMove = cursorMove;
  frame.click = click;
  frame.pendingClick = pendingClick;
  return frame;
}

// Before DoModal and after it returns, a frame makes no host calls. While the sheet is up, a frame
// with no image does nothing. Otherwise feedback is always given, a cursor move adds
// MoveCursorToGaze, and a click adds ExecutePendingClick only when a click is pending.
TEST_F(SettingsSheetTest, FramesReachTheActivePageOnlyWhileTheSheetIsUp) {
  FrameState everything = Frame(true, true, true);
  Settings& sheet = OpenSheet();
  EXPECT_EQ(sheet.OnTrackerUpdate(everything), 0);
  EXPECT_TRUE(host_.calls.empty());

  WhenModalOpens([&](QWidget*) {
    struct Case {
      FrameState frame;
      std::vector<std::string> calls;
    };
    Case cases[] = {
        {Frame(true, true, true), {"MoveCursorToGaze", "GiveClickFeedback", "ExecutePendingClick"}},
        {Frame(true, false, false), {"GiveClickFeedback"}},
        // A frame with no pending click never reaches the click step, which would move the
        // cursor and let go of a drag.
        {Frame(true, true, true, kFrameNoClick), {"MoveCursorToGaze", "GiveClickFeedback"}},
        {Frame(false, true, true), {}},
    };
    for (Case& c : cases) {
      host_.calls.clear();
      EXPECT_EQ(sheet.OnTrackerUpdate(c.frame), 0);
      EXPECT_EQ(host_.calls, c.calls);
    }
    // The per-frame update also keeps the modified mark, and so Apply, current.
    ShowPage<SettingsPage_Clicking>("IDD_SettingsPage_Clicking");
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    sheet.optionsCopy().clicking.Click_Method = 2;
    FrameState noImage = Frame(false, false, false);
    // A frame with no image still refreshes the modified mark, which enables Apply after the copy
    // was edited.
    sheet.OnTrackerUpdate(noImage);
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
    host_.calls.clear();
    sheet.reject();
  });
  sheet.DoModal();
  // The log was emptied just before reject, so closing the sheet adds only LeaveWindowStack.
  EXPECT_EQ(host_.calls, std::vector<std::string>{"LeaveWindowStack"});
  host_.calls.clear();
  EXPECT_EQ(sheet.OnTrackerUpdate(everything), 0);
  EXPECT_TRUE(host_.calls.empty());
}

// A camera restart answered with Cancel returns false, makes no calls and keeps device 3. Answered
// with Ok, it parks the frame thread before saving and leaves out ClearSelectedLanguage. It then
// resets the device id to 0, leaves the run event unset and ends DoModal with kResultRestart.
TEST_F(SettingsSheetTest, ACameraRestartParksClearsTheCameraSavesAndEndsWithFive) {
  startup_.videoCap.CurrentDevID = 3;
  Settings& sheet = OpenSheet();
  QString question;
  WhenModalOpens([&](QWidget*) {
    host_.calls.clear();
    AnswerNextMessageBox(QMessageBox::Cancel, nullptr, &sheet);
    EXPECT_FALSE(sheet.RequestRestart("IDD_SettingsPage_Toolbar", "ChangeLangMessage",
                                      Settings::Restart::kCamera));
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_EQ(startup_.videoCap.CurrentDevID, 3);

    AnswerNextMessageBox(QMessageBox::Ok, &question, &sheet);
    EXPECT_TRUE(sheet.RequestRestart("IDD_SettingsPage_Toolbar", "ChangeLangMessage",
                                     Settings::Restart::kCamera));
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultRestart);
  EXPECT_EQ(question.toStdString(),
            languages_.GetLanguageText("IDD_SettingsPage_Toolbar", "ChangeLangMessage"));
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"ParkFrameThread", "SaveAllSettings", "LeaveWindowStack"}));
  EXPECT_EQ(startup_.videoCap.CurrentDevID, 0);
  EXPECT_FALSE(events_.IsSet(FrameThreadEvents::kRun));
}

// The scales used by the layout test. Across adds 0.5 before the result is cut to whole pixels,
// and down is plain.
double NineMmIs34Across(double mm) { return mm * 34.0 / 9.0 + 0.5; }
double NineMmIs36Down(double mm) { return mm * 36.0 / 9.0; }

TEST_F(SettingsSheetTest, TabsAndButtonsTakeTheSmallerPixelCountOfTheirMillimetres) {
  // The smaller of the two scales is taken and then cut to a whole pixel: 57.2 becomes 57 and 83.6
  // becomes 83.
  const SheetMetrics metrics = ComputeSheetMetrics(&NineMmIs34Across, &NineMmIs36Down);
  EXPECT_EQ(metrics.tabHeightPix, 34);
  EXPECT_EQ(metrics.buttonHeightPix, 57);  // 15 mm: 57.2 across, 60 down
  EXPECT_EQ(metrics.buttonWidthPix, 83);   // 22 mm: 83.6 across, 88 down

  // The same computation on the real display must match the tab bar's height and the size of the
  // Apply button in the open sheet.
  const SheetMetrics display = ComputeSheetMetrics(&Display_ToPixX, &Display_ToPixY);
  ASSERT_GT(display.tabHeightPix, 0) << "no display";
  Settings& sheet = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    EXPECT_EQ(sheet.tabs()->tabBar()->tabRect(0).height(), display.tabHeightPix);
    const QSize button = sheet.applyButton()->size();
    EXPECT_EQ(button, QSize(display.buttonWidthPix, display.buttonHeightPix));
    // Apply rightmost, then Cancel, then OK, each one margin apart.
    const int okRight = sheet.findChild<QPushButton*>("IDC_btnMyOK")->geometry().right();
    const int cancelLeft = sheet.findChild<QPushButton*>("IDCANCEL")->geometry().left();
    const int cancelRight = sheet.findChild<QPushButton*>("IDCANCEL")->geometry().right();
    EXPECT_LT(okRight, cancelLeft);
    EXPECT_LT(cancelRight, sheet.applyButton()->geometry().left());
    sheet.reject();
  });
  sheet.DoModal();
}

}  // namespace
}  // namespace vistrel
