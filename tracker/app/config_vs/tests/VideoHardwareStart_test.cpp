// The video hardware configuration at start-up: with no stored camera the camera layer runs the
// dialog over what it detected, connects the camera chosen with "Done" and gives up on "Cancel";
// a camera of the device library offers the optics the library reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "CConfigVS.h"
#include "CameraFixture.h"
#include "LanguageTree.h"

namespace vistrel {
namespace {

class VideoHardwareStartTest : public test::CameraFixture {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_video_hardware_start_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  // The camera layer for the simulated cameras, running the real dialog, in which act() is
  // done as soon as it shows.
  CVideoCap& CameraWithDialog(const std::string& cameras, std::function<void(CConfigVS&)> act) {
    CVideoCap& camera = Camera(cameras, false);
    CameraEnvironment environment;
    environment.options = &options_;
    environment.stored = &stored_;
    // The hook the camera layer calls to run the dialog. It starts a 20 ms timer owned by the
    // application and then runs the real dialog, whose modal event loop fires that timer. The
    // timer does nothing until the dialog is the active modal widget, and then hands it to act.
    // The hook counts each of its runs in dialogRuns_ and returns the dialog's own result.
    environment.runVideoHardwareDialog = [this, &camera, act] {
      auto* poll = new QTimer(application_.get());
      QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<CConfigVS*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // The timer is removed through the event loop rather than deleted here, because this code
        // runs inside that timer's own timeout signal.
        poll->deleteLater();
        act(*dialog);
      });
      poll->start(20);
      ++dialogRuns_;
      return RunVideoHardwareDialog(camera, options_, stored_);
    };
    camera.SetEnvironment(std::move(environment));
    return camera;
  }

  static void Click(CConfigVS& dialog, const char* button) {
    dialog.findChild<QPushButton*>(button)->click();
  }

  static inline std::unique_ptr<QApplication> application_;
  // Counts runs of the dialog hook over a whole test, across all of its cases.
  int dialogRuns_ = 0;
};

TEST_F(VideoHardwareStartTest, DoneConnectsTheChosenCameraAndCancelGivesUp) {
  struct Case {
    const char* button;
    int result;
  };
  // Each case runs the whole start-up once. Done must give kHardwareReady and a connected camera;
  // Exit must give kHardwareCancelled and no stored device.
  for (const Case c :
       {Case{"IDC_cmdDone", kHardwareReady}, Case{"IDC_cmdExit", kHardwareCancelled}}) {
    // Clears the stored settings so that the second case also starts with no stored camera, which
    // is what makes the camera layer run the dialog.
    stored_ = VideoCapSettings{};
    CVideoCap& camera = CameraWithDialog("Dragonfly2 DR2-13S2M", [&](CConfigVS& dialog) {
      EXPECT_EQ(dialog.findChild<QComboBox*>("IDC_lstHardware")->currentText(),
                "Dragonfly2 - 1280 X 960")
          << "the one detected camera is offered and chosen";
      Click(dialog, c.button);
    });
    ASSERT_TRUE(camera.InitializeCamera());
    EXPECT_EQ(camera.SetupHardware(), c.result) << c.button;
    // When the dialog was cancelled there is no connected camera, so only the empty device row is
    // checked.
    if (c.result != kHardwareReady) {
      EXPECT_EQ(stored_.CurrentDevID, kRowNone) << c.button;
      continue;
    }
    EXPECT_EQ(stored_.CurrentDevID, kRowDragonfly2Sxga);
    EXPECT_NEAR(stored_.FOVXMM, 165.0, 1e-9);
    EXPECT_EQ(camera.image().widthPix, 1280);
    EXPECT_TRUE(camera.hardwareReady());
  }
  // The dialog ran once per case, two times in all.
  EXPECT_EQ(dialogRuns_, 2);
}

TEST_F(VideoHardwareStartTest, TheDeviceLibrarysCameraComesWithTheOpticsItReports) {
  ::setenv("SONDREL2_SIM_DEVICES", "1", 1);
  ASSERT_TRUE(BindSondrel2());
  QString lens, otherDistance;
  // With "none" as the simulated cameras, the camera the dialog offers has to come from the device
  // library.
  CVideoCap& camera = CameraWithDialog("none", [&](CConfigVS& dialog) {
    // The lens and distance are read while the dialog is still up, before Done closes it, into
    // locals captured by reference.
    lens = dialog.findChild<QComboBox*>("IDC_lstLens")->currentText();
    otherDistance = dialog.findChild<QLineEdit*>("IDC_txtOtherDistanceCM")->text();
    Click(dialog, "IDC_cmdDone");
  });
  ASSERT_TRUE(camera.InitializeCamera());
  EXPECT_EQ(camera.SetupHardware(), kHardwareReady);
  EXPECT_EQ(lens, "16 mm");
  EXPECT_EQ(otherDistance, "70");
  EXPECT_EQ(stored_.CurrentDevID, kRowSondrel2);
  EXPECT_EQ(stored_.Distance, 70.0);
  EXPECT_EQ(stored_.Lens, 1.6);
  ::unsetenv("SONDREL2_SIM_DEVICES");
}

}  // namespace
}  // namespace vistrel
