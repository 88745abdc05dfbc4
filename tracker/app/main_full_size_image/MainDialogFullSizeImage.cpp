// The full-size image window in the running tracker (see MainDialogFullSizeImage.h).
#include "MainDialogFullSizeImage.h"

#include <QWidget>
#include <cstring>

#include "CameraImage.h"
#include "FrameHandOver.h"
#include "FrameThread.h"
#include "FrozenFrame.h"
#include "ImageBuffers.h"
#include "ImageControl.h"
#include "OptionExchange.h"
#include "Sondrel2Binding.h"
#include "Sondrel2DisplayScaling.h"
#include "WindowStack.h"
#include "WindowStackEvents.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

// Window messages are numbered from the platform's application base; Open closes its window on
// kApp + 3 and kApp + 5.
constexpr std::uint32_t kApp = platform::kAppMessageBase;

// Parks the frame thread for its lifetime.
class ParkedFrameThread {
 public:
  // Parks the thread on construction and resumes it on destruction, so every return path after the
  // guard resumes it; copying is deleted so each Park is matched by exactly one Resume.
  explicit ParkedFrameThread(FrameThread& thread) : thread_(thread) { thread_.Park(); }
  ~ParkedFrameThread() { thread_.Resume(); }
  ParkedFrameThread(const ParkedFrameThread&) = delete;
  ParkedFrameThread& operator=(const ParkedFrameThread&) = delete;

 private:
  FrameThread& thread_;
};

}  // namespace

MainDialogFullSizeImage::MainDialogFullSizeImage(MainDialogFullSizeImageLinks links)
    : links_(std::move(links)) {}

// PopWindowStack does nothing when no receiver is pushed, so destroying the host after Open has
// returned leaves the stack alone.
MainDialogFullSizeImage::~MainDialogFullSizeImage() { PopWindowStack(); }

// Returns -1 without opening while a window is already open; otherwise runs the window modally and
// returns its result.
int MainDialogFullSizeImage::Open(QWidget* parent, bool live) {
  if (window_ != nullptr) return -1;
  FullSizeImageSetup setup;
  setup.live = live;
  const FrozenFrame& frozen = frozen_;
  // A frozen view takes the frozen image's size; a live view, or a frozen one with no image, takes
  // the camera's.
  if (!live && !frozen.image.empty()) {
    setup.imageWidthPix = frozen.image.widthPix;
    setup.imageHeightPix = frozen.image.heightPix;
  } else {
    setup.imageWidthPix = links_.cameraImage->widthPix;
    setup.imageHeightPix = links_.cameraImage->heightPix;
  }
  setup.screenWidthPix = links_.screenWidthPix;
  setup.screenHeightPix = links_.screenHeightPix;
  setup.dataFolder = links_.dataFolder;

  FullSizeImageWindow window(*this, setup, parent);
  // The window is a local of this call, so window_ points at it only while exec runs and is
  // cleared before returning.
  window_ = &window;
  if (links_.messages != nullptr) {
    messageConnection_ =
        QObject::connect(links_.messages, &platform::WindowMessageFilter::windowMessageReceived,
                         &window, [&window](quint32 windowId, quint32 message, quint32, quint32) {
                           // The filter reports messages for every window; only those addressed to
                           // this window's id close it.
                           if (windowId != static_cast<quint32>(window.winId())) return;
                           if (message == kApp + 3 || message == kApp + 5) window.CloseFromRemote();
                         });
  }
  const int result = window.exec();
  // The connection's lambda holds a reference to the local window, so it is cut before the window
  // goes, then the receiver is popped and window_ cleared.
  QObject::disconnect(messageConnection_);
  PopWindowStack();
  window_ = nullptr;
  return result;
}

void MainDialogFullSizeImage::PushWindowStack(FullSizeImageWindow&) {
  // A second push while a receiver exists does nothing, so the stack holds at most one entry for
  // this host.
  if (receiver_) return;
  receiver_ = std::make_unique<FrameReceiver>(*this);
  links_.stack->PushWindow(receiver_.get());
  links_.display->SetDrawImage(1);
  links_.display->SetOverlay(1);
}

void MainDialogFullSizeImage::PopWindowStack() {
  // The stack entry goes before the receiver is destroyed, so the stack never points at a
  // destroyed receiver.
  if (!receiver_) return;
  links_.stack->PopWindowStack();
  receiver_.reset();
}

bool MainDialogFullSizeImage::FrameReceiver::event(QEvent* event) {
  // Frame events go to the host's OnFrame; every other event takes QObject's handling.
  const bool frame =
      FrameEvent::Handle(event, [this](const FrameHandOver& handOver) { host_.OnFrame(handOver); });
  return frame || QObject::event(event);
}

void MainDialogFullSizeImage::OnFrame(const FrameHandOver& handOver) {
  // Frames arriving with no window open are ignored.
  if (window_ == nullptr) return;
  // Only frames carrying an image replace the kept copies that FreezeLiveImage later freezes.
  if (const FrameImage& image = handOver.Image(); !image.empty()) {
    latestImage_ = image;
    latestResults_ = handOver.results;
    // The frame thread waits in its hand-over: the device library's record is still this frame's.
    latestDeviceFrame_ = links_.binding->frame();
  }
  // inHand_ is set only for the window's handling of this frame, so DrawLiveImage and
  // PassFrameToMainDialog do nothing when called at any other time.
  inHand_ = &handOver;
  window_->OnFrame(handOver.results.frame.imageReady);
  inHand_ = nullptr;
}

DisplayOptions MainDialogFullSizeImage::Display() const {
  const LiveOptions options = links_.options->Snapshot();
  // The window always shows the image itself, never the eye symbols.
  return DisplayOptions{options.processing.Processing_EnableDisplay,
                        options.processing.Processing_EyesToProcess, 0};
}

void MainDialogFullSizeImage::DrawLiveImage(ImageControl& target) {
  // Draws only from inside OnFrame, with the frame still in hand.
  if (inHand_ == nullptr) return;
  const FrameImage& image = inHand_->Image();
  if (image.empty()) return;
  const DisplayOptions display = Display();
  const QRect area = target.rect();
  // The device library's display scale is the window's own (its digit keys): no scaling to the
  // area here.
  links_.display->DrawCameraImage(image, inHand_->results, display, target, *target.window(), false,
                                  area);
  links_.display->DrawOverlays(inHand_->results, image.widthPix, image.heightPix, display, target,
                               area);
}

void MainDialogFullSizeImage::FreezeLiveImage() {
  FrozenFrame& frozen = frozen_;
  // Freezes the latest frame that carried an image, which may be older than the one in hand.
  frozen.image = latestImage_;
  frozen.results = latestResults_;
  frozen.deviceFrame = latestDeviceFrame_;
}

FrameImage MainDialogFullSizeImage::FrozenImage() { return frozen_.image; }

int MainDialogFullSizeImage::OpenFrozen(QWidget* parent, FrozenFrame frozen) {
  // Refuses before replacing frozen_, so an open window keeps its frozen frame.
  if (window_ != nullptr) return -1;
  frozen_ = std::move(frozen);
  return Open(parent, false);
}

void MainDialogFullSizeImage::DrawFrozenImage(ImageControl& target, QColor eyeColour,
                                              SamplePoint sample) {
  const FrozenFrame& frozen = frozen_;
  const QRect area = target.rect();
  // With nothing frozen the control is filled black and nothing else is drawn.
  if (frozen.image.empty()) {
    target.canvas().fill(Qt::black);
    target.update();
    return;
  }
  const std::int32_t w = frozen.image.widthPix;
  const std::int32_t h = frozen.image.heightPix;
  // The frozen view is always drawn, whatever the live display is set to.
  DisplayOptions display = Display();
  display.enableDisplay = true;
  CImageDraw& draw = *links_.display;
  draw.SetDrawImage(1);
  draw.SetOverlay(1);

  // The processor's figures (and the device's eye circles) are read with the thread parked.
  const ParkedFrameThread parked(*links_.frameThread);
  draw.DrawCameraImage(frozen.image, frozen.results, display, target, *target.window(), false,
                       area);
  draw.DrawOverlays(frozen.results, w, h, display, target, area);
  const EyeCircleInputs circles = links_.eyeCircles ? links_.eyeCircles() : EyeCircleInputs{};
  draw.DrawEyeCircles(frozen.results, circles, w, h, target, eyeColour, area);
  draw.DrawSampleStatistics(frozen.image, QPoint(sample.x, sample.y), target, kFullSizeEyeColour,
                            area);
  FrameReport reprocessed;
  if (Reprocess(frozen, reprocessed)) {
    // The reprocessed report keeps the frozen frame's calibration flags before its overlays are
    // drawn over the first ones.
    reprocessed.leftCalibrated = frozen.results.leftCalibrated;
    reprocessed.rightCalibrated = frozen.results.rightCalibrated;
    draw.DrawOverlays(reprocessed, w, h, display, target, area);
  }
}

// Runs the processor once over a copy of the frozen image by pointing the camera's processing and
// display buffers, and the device record where one was frozen, at the spare buffer;
// DrawFrozenImage calls it with the frame thread parked.
bool MainDialogFullSizeImage::Reprocess(const FrozenFrame& frozen, FrameReport& results) {
  const FrameImage& image = frozen.image;
  CameraImage& camera = *links_.cameraImage;
  std::uint8_t* spare = links_.imageBuffers->spare();
  const std::size_t bytes = image.pixels.size();
  // A device frame is processed at the size the device delivered it (smaller than the camera's
  // image while the device downsamples for a display); any other image has the image size.
  const bool sizeFits = frozen.deviceFrame.has_value() ||
                        (image.widthPix == camera.widthPix && image.heightPix == camera.heightPix);
  // Refused with no spare buffer, an empty image, more bytes than kImageBufferBytes, or a
  // non-device image whose size differs from the camera's.
  if (spare == nullptr || bytes == 0 || bytes > kImageBufferBytes || !sizeFits) return false;
  std::memcpy(spare, image.pixels.data(), bytes);
  std::uint8_t* const processing = camera.processing;
  std::uint8_t* const display = camera.display;
  camera.processing = spare;
  camera.display = spare;
  // Where the device library processes the eyes, its frozen record is the one processed, over
  // the frozen image.
  SondrelFrameData& deviceFrame = links_.binding->frame();
  // The live record is copied so that it can be put back after processing.
  const SondrelFrameData liveDeviceFrame = deviceFrame;
  if (frozen.deviceFrame) {
    deviceFrame = *frozen.deviceFrame;
    deviceFrame.pixels = spare;
    deviceFrame.widthPix = image.widthPix;
    deviceFrame.heightPix = image.heightPix;
  }
  links_.processor->ProcessFrame();
  links_.processor->FillResults(results);
  // The live image and record come back with the next frame.
  deviceFrame = liveDeviceFrame;
  camera.processing = processing;
  camera.display = display;
  return true;
}

void MainDialogFullSizeImage::PassFrameToMainDialog() {
  // Runs the main dialog's frame actions only for the frame in hand, that is, from inside OnFrame.
  if (inHand_ == nullptr) return;
  RunFrameActions(*links_.actions, inHand_->results.frame);
}

bool MainDialogFullSizeImage::DeviceLibraryLoaded() {
  return Sondrel2DisplayScaling(*links_.binding).DeviceOpen();
}

void MainDialogFullSizeImage::DeviceImageSize(std::int32_t& widthPix, std::int32_t& heightPix) {
  SondrelDeviceInfo info{};
  const Sondrel2Binding& binding = *links_.binding;
  // On a failed query, or a sensor size that is not positive, the caller's width and height are
  // left as they were.
  if (binding.entries().SondrelDevice_GetInfo(binding.device(), &info) != 0) return;
  if (info.sensorWidthPix <= 0 || info.sensorHeightPix <= 0) return;
  widthPix = info.sensorWidthPix;
  heightPix = info.sensorHeightPix;
}

void MainDialogFullSizeImage::ApplyDeviceDisplayScale(double scale) {
  // The frame thread stays parked while the scale changes and the processor is reinitialised.
  const ParkedFrameThread parked(*links_.frameThread);
  Sondrel2DisplayScaling(*links_.binding).SetScaleFactor(static_cast<float>(scale));
  // The image processor follows the image size the device now delivers.
  if (links_.reinitialiseProcessor) links_.reinitialiseProcessor();
}

ImageFileCameraState MainDialogFullSizeImage::CameraState() {
  // Without a camera-state callback the state is value-initialised.
  return links_.cameraState ? links_.cameraState() : ImageFileCameraState{};
}

}  // namespace vistrel
