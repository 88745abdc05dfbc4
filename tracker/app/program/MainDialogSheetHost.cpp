// The settings sheet's host while the main dialog runs (see MainDialogSheetHost.h).
#include "MainDialogSheetHost.h"

#include "CImageDraw.h"
#include "FrameHandOver.h"
#include "FrameThread.h"
#include "OptionExchange.h"
#include "Settings.h"
#include "WindowStack.h"
#include "WindowStackEvents.h"

namespace vistrel {

MainDialogSheetHost::MainDialogSheetHost(LiveOptions& liveOptions, StartupValues& startupValues,
                                         FrameThreadEvents& events, CVideoCap& camera,
                                         Sondrel2Binding& binding, MainDialogSheetLinks links)
    : TrackerSheetHost(liveOptions, startupValues, events, camera, binding),
      links_(std::move(links)) {}

// Leaving here keeps the window stack from holding a receiver that is freed along with this host;
// when the sheet has already left, nothing is done.
MainDialogSheetHost::~MainDialogSheetHost() { LeaveWindowStack(); }

void MainDialogSheetHost::EnterWindowStack(Settings& sheet) {
  // A second call while the sheet is on the stack does nothing, so the stack never holds the sheet
  // twice.
  if (receiver_) return;
  receiver_ = std::make_unique<FrameReceiver>(sheet, *this);
  links_.stack->PushWindow(receiver_.get());
  links_.display->SetDrawImage(1);
  links_.display->SetOverlay(1);
}

void MainDialogSheetHost::LeaveWindowStack() {
  if (!receiver_) return;
  // The receiver is popped off the stack before it is freed, so the stack never points at a
  // deleted object.
  links_.stack->PopWindowStack();
  receiver_.reset();
}

bool MainDialogSheetHost::FrameReceiver::event(QEvent* event) {
  const bool frame = FrameEvent::Handle(event, [this](const FrameHandOver& handOver) {
    FrameState state = handOver.results.frame;
    // frameInHand_ points at the hand-over only while the page handles it. The Clear guard sets it
    // back to null when the lambda ends, even by an exception, so frameInHand() is null at any
    // other time.
    host_.frameInHand_ = &handOver;
    struct Clear {
      const FrameHandOver*& frame;
      ~Clear() { frame = nullptr; }
    } clear{host_.frameInHand_};
    sheet_.OnTrackerUpdate(state);
  });
  // Events that are not frames go on to QObject's own handling.
  return frame || QObject::event(event);
}

bool MainDialogSheetHost::PublishOptions() { return links_.options->PublishOptions(); }

void MainDialogSheetHost::SaveAllSettings() {
  if (links_.program == nullptr) return;
  // Without the dialog's tool state, the zoom lock is saved as off.
  links_.program->SaveAllSettings(links_.tools != nullptr && links_.tools->zoomLock);
}

void MainDialogSheetHost::ParkFrameThread() {
  // Without a linked frame thread, the base host's parking is used.
  if (links_.frameThread == nullptr) {
    TrackerSheetHost::ParkFrameThread();
    return;
  }
  links_.frameThread->Park();
}

void MainDialogSheetHost::SetCurrentUserText(const std::string& text) {
  if (links_.program != nullptr) links_.program->SetCurrentUserText(text);
}

}  // namespace vistrel
