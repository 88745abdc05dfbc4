// The settings sheet's host while the main dialog runs: the tracker's process-wide services
// (TrackerSheetHost) plus what the main dialog has: the window stack, on which the sheet takes
// the frames while it is open, the dialog's per-frame cursor, feedback and click operations, the
// option publish of the option exchange, and the program's save of all settings (with the
// dialog's zoom lock) and current-user text.
//
// Threads: user-interface thread only.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "EyeToolState.h"
#include "FrameActions.h"
#include "MainWindowProgram.h"
#include "TrackerSheetHost.h"

namespace vistrel {

class CImageDraw;
class FrameHandOver;
class FrameThread;
class OptionExchange;
class WindowStack;

struct MainDialogSheetLinks {
  WindowStack* stack = nullptr;       // required
  CImageDraw* display = nullptr;      // required: the camera image display's switches
  FrameActions* actions = nullptr;    // required: the main dialog's per-frame operations
  OptionExchange* options = nullptr;  // required: publishes the live options block
  // Parks the frame thread, releasing a hand-over in progress; null: the events alone.
  FrameThread* frameThread = nullptr;
  // Saves all settings and keeps the current-user text; null: nothing is saved or kept.
  MainWindowProgram* program = nullptr;
  const EyeToolState* tools = nullptr;  // the main dialog's zoom lock; null: off
};

class MainDialogSheetHost final : public TrackerSheetHost {
 public:
  MainDialogSheetHost(LiveOptions& liveOptions, StartupValues& startupValues,
                      FrameThreadEvents& events, CVideoCap& camera, Sondrel2Binding& binding,
                      MainDialogSheetLinks links);
  // Leaves the window stack if the sheet is still on it.
  ~MainDialogSheetHost() override;

  void EnterWindowStack(Settings& sheet) override;
  void LeaveWindowStack() override;
  void MoveCursorToGaze(FrameState& frame) override { links_.actions->MoveCursorToGaze(frame); }
  void GiveClickFeedback(const FrameState& frame) override {
    links_.actions->GiveClickFeedback(frame);
  }
  void ExecutePendingClick(const FrameState& frame) override {
    links_.actions->ExecutePendingClick(frame);
  }
  bool PublishOptions() override;
  void SaveAllSettings() override;
  void SetCurrentUserText(const std::string& text) override;
  void ParkFrameThread() override;

  // The frame the sheet's active page is handling (its image and results, which the page's
  // live view draws); null outside the sheet's frame handler.
  const FrameHandOver* frameInHand() const { return frameInHand_; }

 private:
  // Takes the frames the window stack hands to the sheet and gives them to its active page.
  class FrameReceiver : public QObject {
   public:
    FrameReceiver(Settings& sheet, MainDialogSheetHost& host) : sheet_(sheet), host_(host) {}
    bool event(QEvent* event) override;

   private:
    Settings& sheet_;
    MainDialogSheetHost& host_;
  };

  MainDialogSheetLinks links_;
  std::unique_ptr<FrameReceiver> receiver_;
  const FrameHandOver* frameInHand_ = nullptr;
};

}  // namespace vistrel
