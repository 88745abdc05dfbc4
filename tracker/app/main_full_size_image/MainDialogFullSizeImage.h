// MainDialogFullSizeImage: the full-size image window in the running tracker. It opens the
// window modally (from the main dialog's View Full Size, the remote full-size message, the
// settings pages and the calibration screen's target error dialog) and is its host: it puts the
// window on the window stack and hands it the frames the stack delivers, draws the live camera
// image and the frozen one through the camera image display, runs the image processor once
// over the frozen image with the frame thread parked, passes each frame on to the main dialog's
// cursor, feedback and click operations, sets the device library's display scale, and gives the
// camera state that saved images record. The remote full-size message (WM_APP+3) or WM_APP+5
// sent to the open window's own X window ends it with 4.
//
// Ownership: nothing linked is owned; everything outlives this object.
// Threads: user-interface thread only (frames arrive through the window stack's events).
#pragma once

#include <QMetaObject>
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "CImageDraw.h"
#include "FrameActions.h"
#include "FrameReport.h"
#include "FrozenFrame.h"
#include "FullSizeImageOpener.h"
#include "FullSizeImageWindow.h"

class QWidget;

namespace platform {
class WindowMessageFilter;
}

namespace vistrel {

struct CameraImage;
class FrameHandOver;
class FrameProcessor;
class FrameThread;
class ImageBuffers;
class OptionExchange;
class Sondrel2Binding;
class WindowStack;

struct MainDialogFullSizeImageLinks {
  WindowStack* stack = nullptr;                // required
  CImageDraw* display = nullptr;               // required: the camera image display
  FrameActions* actions = nullptr;             // required: the main dialog's per-frame operations
  OptionExchange* options = nullptr;           // required: the live options block
  FrameThread* frameThread = nullptr;          // required: parked around the reprocessing
  FrameProcessor* processor = nullptr;         // required: the frame thread's image processor
  CameraImage* cameraImage = nullptr;          // required: the camera layer's current image
  Sondrel2Binding* binding = nullptr;          // required: the device library
  const ImageBuffers* imageBuffers = nullptr;  // required: the spare buffer for the reprocessing
  // Window messages other programs send to the open window; null: none.
  platform::WindowMessageFilter* messages = nullptr;
  std::int32_t screenWidthPix = 0;  // Display_GetSizeXPix / Display_GetSizeYPix
  std::int32_t screenHeightPix = 0;
  std::filesystem::path dataFolder;  // saved images go to its "Vistrel_Images"
  // The camera state saved with an image (read while the frame thread waits in a hand-over).
  std::function<ImageFileCameraState()> cameraState;
  // Sets the image processor up again after the device library's display scale changed; empty:
  // nothing to do.
  std::function<void()> reinitialiseProcessor;
  // The eye circles' inputs besides the frame record: the stored eye centres and the device's
  // eye distance and radii; empty: none drawn from them.
  std::function<EyeCircleInputs()> eyeCircles;
};

class MainDialogFullSizeImage final : public FullSizeImageHost, public FullSizeImageOpener {
 public:
  explicit MainDialogFullSizeImage(MainDialogFullSizeImageLinks links);
  ~MainDialogFullSizeImage() override;
  MainDialogFullSizeImage(const MainDialogFullSizeImage&) = delete;
  MainDialogFullSizeImage& operator=(const MainDialogFullSizeImage&) = delete;

  // Runs the window modally over the parent, on the live image (live) or on the frozen one
  // (frozen()), and returns how it ended (FullSizeImageResult); -1 without opening when one is
  // open already.
  int Open(QWidget* parent, bool live);
  // FullSizeImageOpener.
  int OpenLive(QWidget* parent) override { return Open(parent, true); }
  int OpenFrozen(QWidget* parent, FrozenFrame frozen) override;
  // The frozen image: the one the window's user froze or saved last, or the one given to
  // OpenFrozen; it stays from one opening to the next.
  FrozenFrame& frozen() { return frozen_; }
  // The open window; null while none is open.
  FullSizeImageWindow* window() const { return window_; }

  // FullSizeImageHost.
  void PushWindowStack(FullSizeImageWindow& window) override;
  void PopWindowStack() override;
  void DrawLiveImage(ImageControl& target) override;
  void FreezeLiveImage() override;
  void DrawFrozenImage(ImageControl& target, QColor eyeColour, SamplePoint sample) override;
  FrameImage FrozenImage() override;
  void PassFrameToMainDialog() override;
  bool DeviceLibraryLoaded() override;
  void DeviceImageSize(std::int32_t& widthPix, std::int32_t& heightPix) override;
  void ApplyDeviceDisplayScale(double scale) override;
  ImageFileCameraState CameraState() override;

 private:
  // Takes the frames the window stack hands to the window.
  class FrameReceiver : public QObject {
   public:
    explicit FrameReceiver(MainDialogFullSizeImage& host) : host_(host) {}
    bool event(QEvent* event) override;

   private:
    MainDialogFullSizeImage& host_;
  };

  void OnFrame(const FrameHandOver& handOver);
  DisplayOptions Display() const;
  // Runs the image processor over the image with the frame thread parked; false when the
  // image cannot be processed (another size than the camera's, no spare buffer).
  bool Reprocess(const FrozenFrame& frozen, FrameReport& results);

  MainDialogFullSizeImageLinks links_;
  FullSizeImageWindow* window_ = nullptr;  // while Open runs
  std::unique_ptr<FrameReceiver> receiver_;
  const FrameHandOver* inHand_ = nullptr;  // during a frame's hand-over
  // The latest frame with an image, the live image a freeze or save takes.
  FrameImage latestImage_;
  FrameReport latestResults_;
  SondrelFrameData latestDeviceFrame_{};
  FrozenFrame frozen_;
  QMetaObject::Connection messageConnection_;
};

}  // namespace vistrel
