// The main dialog's per-frame update (see FrameUpdate.h).
#include "FrameUpdate.h"

#include <algorithm>
#include <cmath>

#include "CImageProc.h"
#include "ClassicLocale.h"
#include "ClickEngine.h"
#include "EyeToolImage.h"
#include "OptionCodes.h"

namespace vistrel {
namespace {

// Side passed to InvertFeedbackSquare for the primary blink's feedback square; the secondary
// (cancel) square uses the larger side below, so the two gestures look different.
constexpr int kFeedbackSide = 10;
constexpr int kSecondaryFeedbackSide = 20;
constexpr std::size_t kStatusTextChars = 99;  // the status text's buffer of 100 characters

// Only these two kinds issue a real click when no tool is armed; kToolStepOnly (0) means the click
// may only advance an armed tool.
bool IsPrimaryOrSecondary(std::int32_t kind) {
  return kind == kPlainLeftClick || kind == kDoubleLeftClick;
}

}  // namespace

// The surface, tools and options links must be non-null: they are dereferenced here once and kept
// as references for the object's life.
FrameUpdate::FrameUpdate(FrameUpdateLinks links)
    : links_(std::move(links)),
      surface_(*links_.surface),
      tools_(*links_.tools),
      options_(*links_.options) {}

// A zero or negative delay skips the wait entirely. With Click_Delay 0, ExecuteClickAt's plain
// waits vanish but its Wait(d + 400) still waits 400 ms.
void FrameUpdate::Wait(int ms) {
  // The steps of a click sequence wait on the user-interface thread, as the desktop waits.
  if (ms > 0) links_.mouse->WaitMs(ms);
}

// Without a registration link, the click goes out with a default-constructed registration. The
// last argument tells the mouse whether the eye-control flag is set.
void FrameUpdate::Issue(ClickKind kind, LPoint gaze) {
  const ClickRegistration registration =
      links_.registration != nullptr ? links_.registration->Read() : ClickRegistration{};
  links_.mouse->IssueClick(kind, registration, gaze, *links_.eyeControlFlag != 0);
}

// Returns an empty lock (owning nothing) when there is no cursor link. The lock is on a recursive
// mutex, so ClearTools can take it again while ExecuteClickAt already holds it.
std::unique_lock<std::recursive_mutex> FrameUpdate::HoldCursor() {
  if (links_.cursor == nullptr) return {};
  return links_.cursor->HoldCursor();
}

// A left drag at its second step still has the button down. It is released first, before Clear
// forgets the state, so clearing never leaves the mouse button held.
void FrameUpdate::ClearTools(LPoint gaze) {
  const auto hold = HoldCursor();
  if (tools_.leftDragState == kToolSecondStep) Issue(kLeftUp, gaze);
  tools_.Clear();
  surface_.ShowIdleToolImages();
}

// The first call only records the flag and play state, so nothing is redrawn. Later calls redraw
// the flag or the play/pause images only when the value changed since the previous frame.
void FrameUpdate::OnFrameUpdate(const FrameState& in) {
  const std::int32_t flag = *links_.eyeControlFlag;
  const bool on = *links_.eyeControlOn;
  if (!started_) {
    started_ = true;
    lastFlag_ = flag;
    lastOn_ = on;
  }
  if (flag != lastFlag_) surface_.ShowEyeControlFlag();
  if (on != lastOn_) surface_.SetPlayPauseImages(on);
  lastFlag_ = flag;
  lastOn_ = on;

  // A magnifier click is consumed, and this frame ends here. No cursor move, camera image,
  // distance bar or status-counter step happens for it.
  if (*links_.magnifierClicked != 0) {
    *links_.magnifierClicked = 0;
    // A click in the magnifier (a switch that clicks the mouse, wherever the cursor stands) acts
    // on the point the gaze rests on, as a dwell does: the Zoom tool's step, or Zoom Lock's.
    if (tools_.zoomLock && *links_.eyeControlOn && tools_.zoomToolState == kToolIdle &&
        surface_.MagnifierOpen()) {
      ZoomLockMagnifierClick(in.gaze);
    } else {
      surface_.ZoomCommand();
    }
    return;
  }

  // Works on a copy so click and cursorMove can be cleared for this frame without touching the
  // caller's state.
  FrameState frame = in;
  if (frame.imageReady) {
    if (frame.cursorMove) MoveCursorToGaze(frame);
    if (frame.click && surface_.CurrentView() == View::kMain &&
        surface_.WindowAt(frame.gaze) == kEnableEyeControlBox &&
        surface_.WindowRectContains(kEnableEyeControlBox, frame.gaze)) {
      frame.click = false;  // the eyes can never click the check box
    }
    // While a tool armed by its button holds the cursor parked, the eyes never click. A frame with
    // no pending click has nothing to execute. Feedback below still runs, since it reads the blink
    // states rather than frame.click.
    if (tools_.toolArmedByCommand != 0 || frame.pendingClick == kNoClick) frame.click = false;
    GiveClickFeedback(frame);
    if (frame.click) ExecutePendingClick(frame);
    surface_.DrawCameraImage();
    // The distance bar is only drawn in corner views. The level is smoothed across frames, with
    // the user's reference distance as the green centre.
    if (IsCornerView(surface_.CurrentView())) {
      distanceLevel_ =
          NextDistanceLevel(distanceLevel_, frame.distanceCm, options_.CustomParams_UserDistance);
      int red = 0;
      int green = 0;
      DistanceColour(distanceLevel_, red, green);
      surface_.DrawDistanceBar(distanceLevel_, red, green);
    }
  }

  // The status text follows the frames, also those no window was given.
  statusCounter_ += std::max(frame.frames, 1);
  if (statusCounter_ >= 10) {
    statusCounter_ = 0;
    std::string text =
        links_.liveImagePrefix +
        FormatClassic("  focus: %2.0lf  distance: %3.0lf cm", frame.focus, frame.distanceCm);
    if (text.size() > kStatusTextChars) text.resize(kStatusTextChars);
    surface_.SetStatusText(text);
  }
}

// With eye control off, the gaze keeps its click and cursor move only on the play/pause button of
// the current view, so the eyes can turn control back on. Views without that button lose both.
void FrameUpdate::MoveCursorToGaze(FrameState& frame) {
  if (!*links_.eyeControlOn) {
    const View view = surface_.CurrentView();
    const std::int32_t button = view == View::kMain    ? kPlayPauseMain
                                : view == View::kTools ? kPlayPauseTools
                                                       : kNoWindowThere;
    const bool onPlayPause = button != kNoWindowThere && surface_.WindowAt(frame.gaze) == button &&
                             surface_.WindowRectContains(button, frame.gaze);
    if (!onPlayPause) {
      frame.click = false;
      frame.cursorMove = false;
      return;
    }
  }
  if (frame.gazeFollowed && surface_.ZoomBoxVisible()) surface_.MoveZoomBox(frame.gaze);
}

void FrameUpdate::GiveClickFeedback(const FrameState& frame) {
  const ClickingOptions& c = options_.clicking;
  if (*links_.eyeControlFlag == 0 || !options_.processing.Processing_EnableClicking ||
      !(*links_.eyeControlOn || frame.cursorMove)) {
    return;
  }
  const std::int32_t now = frame.blinkState;
  const std::int32_t before = frame.previousBlinkState;
  // Acts only on the frame where the eye enters the secondary-closed state. feedbackShown_ and
  // feedbackCentre_ let the matching reopen invert the same square again, which restores it even
  // if the gaze has moved.
  if (now == kClosedSecondary && before != kClosedSecondary) {
    if (c.Click_Method == kClickMethodBlink ||
        surface_.WindowAt(surface_.CursorPosition()) == kBlinkClickButton) {
      feedbackShown_ = true;
      if (c.Blink_VisualFeedback) {
        feedbackCentre_ = frame.gaze;
        surface_.InvertFeedbackSquare(feedbackCentre_, kFeedbackSide);
      }
      if (c.Click_AudibleFeedback) surface_.PlayClickSound();
    }
  }
  if (now != kClosedSecondary && before == kClosedSecondary && feedbackShown_) {
    feedbackShown_ = false;
    if (c.Blink_VisualFeedback) surface_.InvertFeedbackSquare(feedbackCentre_, kFeedbackSide);
  }
  // The cancel-blink feedback exists only with the blink method and its secondary click enabled.
  if (c.Click_Method != kClickMethodBlink || !c.Blink_EnableSecondaryClick) return;
  if (now == kClosedCancel && before != kClosedCancel) {
    if (c.Blink_VisualFeedback) {
      feedbackCentre_ = frame.gaze;
      surface_.InvertFeedbackSquare(feedbackCentre_, kSecondaryFeedbackSide);
    }
    // Two sounds mark the secondary click, spaced by Click_Delay + 100 ms. With a delay of 200,
    // that is 300 ms between them.
    if (c.Click_AudibleFeedback) {
      surface_.PlayClickSound();
      Wait(c.Click_Delay + 100);
      surface_.PlayClickSound();
    }
  }
  if (now != kClosedCancel && before == kClosedCancel && c.Blink_VisualFeedback) {
    surface_.InvertFeedbackSquare(feedbackCentre_, kSecondaryFeedbackSide);
  }
}

// Runs the pending click as a chain of early exits: help mode, the window under the cursor,
// method/button mismatches, the "none" method, the zoom step, and finally the panel command or the
// real click.
void FrameUpdate::ExecutePendingClick(const FrameState& frame) {
  const std::int32_t p = frame.pendingClick;
  const std::int32_t m = options_.clicking.Click_Method;
  const LPoint g = frame.gaze;
  const bool blinkPrimary = p == kBlinkPrimaryClick;
  const bool dwell = p == kDwellClick;
  // Help mode takes only the click that matches the current method; ShowToolHelp returns true when
  // help consumed it.
  if ((blinkPrimary && m == kClickMethodBlink) || (dwell && m == kClickMethodDwell)) {
    if (surface_.ShowToolHelp(g)) return;
  }
  const std::int32_t w = surface_.WindowAt(surface_.CursorPosition());
  if (w == kNoWindowThere) return;
  // A click on the main dialog outside the camera image does nothing, unless the zoom lock is on.
  if (w == kMainDialogWindow && !tools_.zoomLock &&
      !surface_.WindowRectContains(kImageControl, g)) {
    return;
  }
  // Drops clicks of the wrong gesture. With blink, the dwell button ignores every click; with
  // dwell, the blink button does. A blink primary under dwell, or a dwell under blink, is ignored
  // anywhere.
  if ((w == kDwellClickButton && (blinkPrimary || m == kClickMethodBlink)) ||
      (w == kBlinkClickButton && (dwell || m == kClickMethodDwell)) ||
      (blinkPrimary && m == kClickMethodDwell) || (dwell && m == kClickMethodBlink)) {
    return;
  }
  // With no method active, the only click that acts is a blink on the blink button or a dwell on
  // the dwell button, and it switches that method on.
  if (m == kClickMethodNone) {
    if (blinkPrimary && w == kBlinkClickButton) surface_.ToggleClickMethod(kBlinkClickButton);
    if (dwell && w == kDwellClickButton) surface_.ToggleClickMethod(kDwellClickButton);
    return;
  }
  // Blink primary and dwell map to a left click, and blink secondary to a double click. Anything
  // else stays a tool step only.
  std::int32_t kind = kToolStepOnly;
  if (m == kClickMethodBlink && blinkPrimary) kind = kPlainLeftClick;
  if (m == kClickMethodBlink && p == kBlinkSecondaryClick) kind = kDoubleLeftClick;
  if (m == kClickMethodDwell && dwell) kind = kPlainLeftClick;

  LPoint target = g;
  if (!ZoomTarget(frame, w, kind, target)) return;
  ClickTarget(kind, target, g);
}

// In the tools view, a target on the panel goes to PanelCommand when no tool was armed by gaze or
// the armed one is still at its first step. A drag tool at its second step lets the click through
// so the drag can finish there.
void FrameUpdate::ClickTarget(std::int32_t kind, LPoint target, LPoint g) {
  if (surface_.CurrentView() == View::kTools &&
      surface_.WindowRectContains(kMainDialogWindow, target)) {
    const bool panelClick = tools_.toolArmed == 0 || tools_.leftDoubleClickArmed != 0 ||
                            tools_.leftDragState == kToolArmed ||
                            tools_.leftDragClickState == kToolArmed ||
                            tools_.rightClickArmed != 0 || tools_.rightDragClickState == kToolArmed;
    if (panelClick && PanelCommand(target, g)) return;
  }
  if (*links_.eyeControlFlag != 0) ExecuteClickAt(kind, target, g);
}

// The click happens only if the gaze lands inside the magnifier, at the screen point it maps to.
// Otherwise the magnifier just closes.
void FrameUpdate::ZoomLockMagnifierClick(LPoint gaze) {
  surface_.HideZoomBox();
  if (!surface_.CloseMagnifierAt(gaze, tools_.zoomClickPoint)) return;
  ClickTarget(kPlainLeftClick, tools_.zoomClickPoint, gaze);
}

// Step 6 of the pending click: the magnifier and the Zoom tool. Returns false when the click
// stops here; otherwise `target` is where it goes.
bool FrameUpdate::ZoomTarget(const FrameState& frame, std::int32_t w, std::int32_t kind,
                             LPoint& target) {
  const LPoint g = frame.gaze;
  // Zoom lock: every click opens the magnifier at the gaze, and the next click inside it is
  // mapped. The click that opens it never clicks itself.
  if (tools_.zoomLock && *links_.eyeControlOn) {
    if (surface_.MagnifierOpen()) {
      surface_.HideZoomBox();
      if (!surface_.CloseMagnifierAt(g, tools_.zoomClickPoint)) return false;
      target = tools_.zoomClickPoint;
      return true;
    }
    // With a tool armed, a step-only click cannot open the magnifier; only a real click kind can.
    if (tools_.anyArmed() && !IsPrimaryOrSecondary(kind)) return false;
    if (w == kZoomLockButton) {
      surface_.ZoomLockCommand();
      return false;
    }
    surface_.ShowZoomBox(false, true);
    surface_.OpenMagnifier(g);
    return false;
  }
  // An armed Zoom tool: a click on the Zoom button disarms it. Any other click opens the magnifier
  // and moves the tool to its second step.
  if (tools_.zoomToolState == kToolArmed) {
    if (tools_.anyArmed() && !IsPrimaryOrSecondary(kind)) return false;
    if (surface_.WindowAt(g) == kZoomButton) {
      surface_.HideZoomBox();
      ClearTools(g);
    } else {
      surface_.ShowZoomBox(false, true);
      tools_.zoomToolState = kToolSecondStep;
      surface_.OpenMagnifier(g);
    }
    return false;
  }
  if (tools_.zoomToolState == kToolSecondStep) {
    surface_.HideZoomBox();
    const bool inside = surface_.CloseMagnifierAt(g, tools_.zoomClickPoint);
    // While a drag + click tool is underway, Zoom re-arms after mapping, so the drag's other point
    // can also be chosen through the magnifier.
    if (tools_.leftDragClickState != kToolIdle || tools_.rightDragClickState != kToolIdle) {
      tools_.zoomToolState = kToolArmed;
    } else {
      tools_.zoomToolState = kToolIdle;
      surface_.SetToolImage(kZoomButton, kImageZoomIdle);
    }
    if (!inside) return false;
    target = tools_.zoomClickPoint;
    return true;
  }
  // With dwell clicking and links_.AC304 set, the click goes where the dwell began, not where the
  // gaze is now.
  const bool dwellStart = options_.clicking.Click_Method == kClickMethodDwell && links_.AC304;
  target = dwellStart ? frame.dwellStartPoint : g;
  return true;
}

// Step 7 of the pending click: a click on the Eye Tools panel itself runs the button's tool
// step. Returns true when it took the click.
bool FrameUpdate::PanelCommand(LPoint t, LPoint g) {
  // Returns true to swallow the click: a bare dialog area, Zoom toggling, or any tools button
  // while the eye-control flag is off. Returns false only when the window is not one of the
  // panel's commands.
  const std::int32_t c = surface_.WindowAt(t);
  if (c == kMainDialogWindow && !surface_.WindowRectContains(kImageControl, t)) return true;
  if (c == kZoomButton && !tools_.zoomLock) {
    if (tools_.zoomToolState == kToolIdle) {
      surface_.SizeZoomBoxForMagnifier();
      surface_.ShowZoomBox(true, true);
      tools_.zoomToolState = kToolArmed;
      surface_.SetToolImage(kZoomButton, kImageZoomArmed);
    } else {
      surface_.HideZoomBox();
      tools_.zoomToolState = kToolIdle;
      surface_.SetToolImage(kZoomButton, kImageZoomIdle);
    }
    return true;
  }
  if (IsEyeToolsButton(c) && *links_.eyeControlFlag == 0) return true;
  struct Tool {
    std::int32_t button;
    std::int32_t* state;
    std::int32_t armedImage;
  };
  const Tool tools[] = {
      {kLeftDoubleClickButton, &tools_.leftDoubleClickArmed, kImageLeftDoubleClickArmed},
      {kLeftDragButton, &tools_.leftDragState, kImageLeftDragArmed},
      {kLeftDragClickButton, &tools_.leftDragClickState, kImageLeftDragClickArmed},
      {kRightClickButton, &tools_.rightClickArmed, kImageRightClickArmed},
      {kRightDragClickButton, &tools_.rightDragClickState, kImageRightDragClickArmed},
  };
  switch (c) {
    case kBlinkClickButton:
    case kDwellClickButton:
      surface_.ToggleClickMethod(c);
      return true;
    case kZoomLockButton:
      surface_.ZoomLockCommand();
      return true;
    default:
      break;
  }
  // Pressing a tool's button clears every tool, which also releases a held left drag. It re-arms
  // only if that tool was idle, so a second press disarms it.
  for (const Tool& tool : tools) {
    if (tool.button != c) continue;
    const bool idle = *tool.state == kToolIdle;
    ClearTools(g);
    if (idle) {
      *tool.state = kToolArmed;
      tools_.toolArmed = 1;
      surface_.SetToolImage(c, tool.armedImage);
    }
    return true;
  }
  return false;
}

// Keeps the cursor lock for the whole sequence and moves to the target first. With no tool armed
// and Click_Delay 100, it waits 100 ms, clicks, waits 100 ms, then clears the tools.
void FrameUpdate::ExecuteClickAt(std::int32_t kind, LPoint t, LPoint g) {
  const auto hold = HoldCursor();
  const int d = options_.clicking.Click_Delay;
  const bool movement = options_.processing.Processing_EnableCursorMovement;
  MouseInput& mouse = *links_.mouse;
  mouse.MoveCursorAbsolute(t, movement);
  if (!tools_.anyArmed()) {
    if (IsPrimaryOrSecondary(kind)) {
      Wait(d);
      Issue(kind == kPlainLeftClick ? kLeftClick : kDoubleClick, g);
      Wait(d);
    }
    ClearTools(g);
    return;
  }
  // A one-shot right click or double click; if both are set, the right click wins.
  if (tools_.rightClickArmed != 0 || tools_.leftDoubleClickArmed != 0) {
    Wait(d);
    Issue(tools_.rightClickArmed != 0 ? kRightClick : kDoubleClick, g);
    Wait(d);
    ClearTools(g);
    return;
  }
  struct Drag {
    std::int32_t* state;
    ClickKind down;
    ClickKind up;
    std::int32_t button;
    std::int32_t startImage;
  };
  const Drag drags[] = {
      {&tools_.rightDragClickState, kRightDown, kRightUp, kRightDragClickButton,
       kImageRightDragClickStarted},
      {&tools_.leftDragClickState, kLeftDown, kLeftUp, kLeftDragClickButton,
       kImageLeftDragClickStarted},
  };
  // The right drag + click tool is checked before the left. Its first click records the start. The
  // second presses at the start and releases at the target, with d + 400 ms before each press (500
  // ms at delay 100).
  for (const Drag& drag : drags) {
    if (*drag.state == kToolArmed) {
      tools_.dragStart = t;
      surface_.SetToolImage(drag.button, drag.startImage);
      *drag.state = kToolSecondStep;
      return;
    }
    if (*drag.state == kToolSecondStep) {
      mouse.MoveCursorAbsolute(tools_.dragStart, movement);
      Wait(d + 400);
      Issue(drag.down, g);
      Wait(d);
      mouse.MoveCursorAbsolute(t, movement);
      Wait(d + 400);
      Issue(drag.up, g);
      Wait(d);
      ClearTools(g);
      return;
    }
  }
  // Left Drag's first click presses the button and keeps it down. The next click releases it.
  if (tools_.leftDragState == kToolArmed) {
    Wait(d);
    Issue(kLeftDown, g);
    Wait(d);
    tools_.leftDragState = kToolSecondStep;
    surface_.SetToolImage(kLeftDragButton, kImageLeftDragHeld);
    if (tools_.toolArmedByCommand != 0) {
      // The button stays down until the next click releases it: the drag goes on as one armed
      // by a gaze click, with the cursor following the gaze instead of parked on the button.
      tools_.toolArmedByCommand = 0;
      tools_.toolArmed = 1;
    }
    return;
  }
  if (tools_.leftDragState == kToolSecondStep) {
    Wait(d);
    Issue(kLeftUp, g);
    Wait(d);
    // Set to idle before ClearTools, so ClearTools does not issue a second left up.
    tools_.leftDragState = kToolIdle;
    ClearTools(g);
  }
}

double FrameUpdate::NextDistanceLevel(double previousLevel, double distanceCm, double referenceCm) {
  const double low = referenceCm - 10.0;
  const double high = referenceCm + 10.0;
  const double h = std::clamp((distanceCm - low) / (high - low), 0.0, 1.0);
  const double m = std::fabs(previousLevel - h);
  return previousLevel * (1.0 - m) + h * m;
}

void FrameUpdate::DistanceColour(double level, int& red, int& green) {
  const double l = level;
  if (l < 0.25) {
    red = 255;
    green = static_cast<int>(l * 1020.0);
  } else if (l < 0.5) {
    red = static_cast<int>((0.25 - (l - 0.25)) * 1020.0);
    green = 255;
  } else if (l < 0.75) {
    red = static_cast<int>((l - 0.5) * 1020.0);
    green = 255;
  } else {
    red = 255;
    green = static_cast<int>((0.25 - (l - 0.75)) * 1020.0);
  }
}

}  // namespace vistrel
