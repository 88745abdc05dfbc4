// The Eye Tools panel: the main dialog's tools view, a grid of 17 image buttons that a user who
// steers the pointer with the eyes clicks by dwell or blink. The buttons arm one-shot tools
// (left double click, left drag, left drag + left click, right click, right drag + right click,
// zoom), switch the click method (blink, dwell), lock the magnifier, open the settings or the
// calibration update, move the panel between the screen corners, minimise it, pause eye control
// or return to the main view. A help mode shows a text for each button (and for the live image
// and the user-distance bar) in a panel below the grid instead of running it.
//
// The panel lays itself out from the toolbar options (button size in millimetres) and the
// display's millimetre conversion, picks each button's icon size from its size, and follows the
// control-disable table (1 disabled, 2 hidden). The tool state it changes is the main dialog's,
// shared with the per-frame update.
//
// Ownership: the host, the tool state, the options, the languages and the icons outlive the
// panel. Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>

#include "CImageButtonWithStyle.h"
#include "EyeToolIcons.h"
#include "EyeToolState.h"
#include "EyeToolsLayout.h"
#include "LiveOptions.h"
#include "ScreenCorner.h"

namespace vistrel {

struct Languages;

// What the tool buttons act on beyond the panel: the cursor, the gaze point, the per-frame
// update's clicks and tool reset, zoom box 1 and the magnifier. The main dialog's Eye Tools
// hosting implements it; tests record the calls. The panel's other commands are its signals.
class EyeToolsHost {
 public:
  virtual ~EyeToolsHost() = default;

  virtual void MoveCursorAbsolute(LPoint screen) = 0;
  // The latest gaze point on the screen.
  virtual LPoint GazePoint() = 0;
  // The per-frame update's click at the target with the gaze point (a ToolClick: a plain left
  // click, or only the armed tool's step).
  virtual void ExecuteClickAt(std::int32_t kind, LPoint target) = 0;
  // All tools idle: a button a drag holds is released, the tool states cleared and the idle
  // images put back (ShowIdleToolImages).
  virtual void ClearTools() = 0;

  // Zoom box 1 (its messages go only to an existing box, 50 ms at most).
  virtual void ShowZoomBox(bool framed, bool hideCursor) = 0;
  virtual void HideZoomBox() = 0;
  virtual void SizeZoomBoxForMagnifier() = 0;
  // The magnifier: opened centred on the point without activation; closed at a point, mapping
  // it into the screen pixel shown there (false, mapped untouched, when it lay outside); closed.
  virtual void OpenMagnifier(LPoint centre) = 0;
  virtual bool CloseMagnifierAt(LPoint screen, LPoint& mapped) = 0;
  virtual void CloseMagnifier() = 0;
};

class EyeToolsPanel : public QWidget {
  Q_OBJECT

 public:
  EyeToolsPanel(EyeToolsHost& host, EyeToolState& tools, LiveOptions& options,
                const Languages& languages, const EyeToolIcons& icons, MmToPix toPix,
                QWidget* parent = nullptr);

  // Lays the panel out again from the toolbar options (at start and when they change), applies
  // the control-disable table and re-applies every button's image at its new size.
  void ApplyLayout();
  const EyeToolsLayout& layout() const { return layout_; }
  // The panel's client size in the tools view (taller by the help panel in help mode).
  QSize ClientSize() const;

  // Help mode's look-up of a screen point: false unless in help mode; in help mode, the text of
  // the button, live image or distance bar under the point, and true when one was there. On the
  // Help button the Help text shows and the look-up goes on (false: Help runs).
  bool ShowToolHelp(LPoint screen);

  // Puts the image on the button at the icon size its size gets, and remembers it.
  void SetButtonImage(std::int32_t imageIndex, std::int32_t button);
  // The tools' idle images back (after the tools were cleared).
  void ShowIdleToolImages();
  // Blink and Dwell images from Click_Method (ClickMethod): blink on, dwell on, or both off.
  void ShowClickMethodImages();
  void SetPlayPauseImage(bool eyeControlOn);

  // Runs a button's command as its press does (the common start moves the cursor to the
  // button's centre; help mode may take the press).
  void Command(std::int32_t button);

  CImageButtonWithStyle* Button(std::int32_t id) const;
  QFrame* imageFrame() const { return image_; }
  QFrame* distanceBar() const { return bar_; }
  QLabel* helpText() const { return helpText_; }
  bool helpMode() const { return helpMode_; }
  std::int32_t corner() const { return corner_; }
  void setCorner(std::int32_t corner) { corner_ = corner; }
  bool minimizeRequested() const { return minimizeRequested_; }
  void clearMinimizeRequested() { minimizeRequested_ = false; }

 signals:
  // The Settings, Calibration Update, Play/Pause, Home and Minimize buttons: the main dialog
  // runs the command. Calibration Update's signal comes with the zoom lock off; it is restored
  // when the connected slots return.
  void settingsRequested();
  void calibrationUpdateRequested();
  void playPauseRequested();
  void homeRequested();
  void minimizeClicked();
  // Move Up/Down or Move Left/Right chose the corner (ScreenCorner): the window goes there.
  void cornerChanged(std::int32_t corner);
  // Help mode went on or off: the panel grew or shrank by its help panel.
  void helpModeChanged(bool on);
  // Blink Click or Dwell Click changed the click method in the options the panel reads.
  void clickMethodChanged(std::int32_t method);

 private:
  LPoint ButtonCentreOnScreen(std::int32_t button) const;
  std::int32_t ButtonAt(LPoint screen) const;
  void ToolCommand(std::int32_t button, LPoint centre);
  void ZoomCommand(LPoint centre);
  void HelpCommand(LPoint centre);
  // Help mode's cursors: the help cursor over every button but Help, the image and the distance
  // bar, the help text cursor over the help text; the usual ones outside help mode.
  void ShowHelpCursors();
  void ToggleClickMethod(std::int32_t button);
  void ZoomLockCommand();
  std::int32_t TallestHelpTextPix(std::int32_t widthPix) const;
  void ShowHelpKey(const char* key);

  EyeToolsHost& host_;
  EyeToolState& tools_;
  LiveOptions& options_;
  const Languages& languages_;
  const EyeToolIcons& icons_;
  MmToPix toPix_;
  EyeToolsLayout layout_;
  std::map<std::int32_t, CImageButtonWithStyle*> buttons_;  // owned by the panel (Qt parent)
  QFrame* image_ = nullptr;
  QFrame* bar_ = nullptr;
  QGroupBox* helpGroup_ = nullptr;
  QLabel* helpText_ = nullptr;
  bool helpMode_ = false;
  std::int32_t corner_ = kTopRightCorner;  // ScreenCorner
  bool minimizeRequested_ = false;
};

}  // namespace vistrel
