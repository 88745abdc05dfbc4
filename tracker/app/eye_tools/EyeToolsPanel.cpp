// The Eye Tools panel: its buttons, layout, help mode and button commands.
#include "EyeToolsPanel.h"

#include <QFontMetrics>
#include <algorithm>
#include <limits>
#include <vector>

#include "Languages.h"
#include "MainDialogSurface.h"
#include "OptionCodes.h"
#include "PlayPauseButton.h"
#include "ScreenCorner.h"

namespace vistrel {
namespace {

// The language section that holds every help text. Each spot's helpKey and the keys "Help",
// "Image" and "User_Distance" are looked up here, and TallestHelpTextPix measures every key in it.
constexpr const char* kHelpSection = "Eye_Tools_Help";

// Each button's idle picture and the entry of the control-disable table that governs it.
struct ButtonLook {
  std::int32_t id;
  std::int32_t idleImage;
  // The index into options_.DisableControls. ApplyLayout hides the button when the entry is
  // kControlHidden and disables it when it is kControlDisabled.
  DisableControl disable;
};

// Gives the constructor each button's first imageIndex and gives ApplyLayout the button's
// visibility and enabled state.
constexpr ButtonLook kButtonLooks[] = {
    {kLeftDoubleClickButton, kImageLeftDoubleClickIdle, kEyeTools_LeftDoubleClick},
    {kLeftDragButton, kImageLeftDragIdle, kEyeTools_LeftDrag},
    {kLeftDragClickButton, kImageLeftDragClickIdle, kEyeTools_LeftSelect},
    {kHelpButton, kImageHelpOff, kEyeTools_Help},
    {kCalibrationUpdateButton, kImageCalibrationUpdate, kEyeTools_CalibrationUpdate},
    {kRightClickButton, kImageRightClickIdle, kEyeTools_RightClick},
    {kRightDragClickButton, kImageRightDragClickIdle, kEyeTools_RightSelect},
    {kZoomButton, kImageZoomIdle, kEyeTools_Zoom},
    {kSettingsButton, kImageSettings, kEyeTools_Settings},
    {kHomeButton, kImageHome, kEyeTools_Home},
    {kBlinkClickButton, kImageBlinkOff, kEyeTools_BlinkClick},
    {kPlayPauseTools, kImagePlay, kEyeTools_Pause},
    {kDwellClickButton, kImageDwellOff, kEyeTools_Dwell},
    {kZoomLockButton, kImageZoomLockOff, kEyeTools_ZoomLock},
    {kMinimizeButton, kImageMinimize, kEyeTools_Minimize},
    {kMoveUpDownButton, kImageMoveUpDown, kEyeTools_MoveUpDown},
    {kMoveLeftRightButton, kImageMoveLeftRight, kEyeTools_MoveLeftRight},
};

// The one-shot click tools armed by their buttons: their state and armed picture.
struct ClickTool {
  std::int32_t id;
  // A pointer to the member of EyeToolState that holds this tool's state. ToolCommand reads and
  // writes it through tools_.*(state), so one code path serves all five tools.
  std::int32_t EyeToolState::*state;
  std::int32_t armedImage;
  bool dragThenClick;  // a drag + click tool
};

// Zoom, Help and the other buttons are handled in Command before this table is reached.
// ToolCommand does nothing for any id not listed here.
constexpr ClickTool kClickTools[] = {
    {kLeftDoubleClickButton, &EyeToolState::leftDoubleClickArmed, kImageLeftDoubleClickArmed,
     false},
    {kLeftDragButton, &EyeToolState::leftDragState, kImageLeftDragArmed, false},
    {kLeftDragClickButton, &EyeToolState::leftDragClickState, kImageLeftDragClickArmed, true},
    {kRightClickButton, &EyeToolState::rightClickArmed, kImageRightClickArmed, false},
    {kRightDragClickButton, &EyeToolState::rightDragClickState, kImageRightDragClickArmed, true},
};

// PixRect keeps left and top with width() and height(). This builds Qt's x, y, width, height form
// from them.
QRect ToQRect(const PixRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

}  // namespace

// The buttons and frames are created first, then the idle images are recorded, then the layout
// runs. The click-method and zoom-lock pictures come last and replace those buttons' idle
// pictures.
EyeToolsPanel::EyeToolsPanel(EyeToolsHost& host, EyeToolState& tools, LiveOptions& options,
                             const Languages& languages, const EyeToolIcons& icons, MmToPix toPix,
                             QWidget* parent)
    : QWidget(parent),
      host_(host),
      tools_(tools),
      options_(options),
      languages_(languages),
      icons_(icons),
      toPix_(std::move(toPix)) {
  setObjectName("EyeToolsPanel");
  for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
    CImageButtonWithStyle* button =
        spot.id == kPlayPauseTools ? new PlayPauseButton(this) : new CImageButtonWithStyle(this);
    button->setObjectName(QString::fromLatin1(spot.helpKey));
    // The panel never takes the focus from the window the user works in.
    button->setFocusPolicy(Qt::NoFocus);
    buttons_[spot.id] = button;
    const std::int32_t id = spot.id;
    // Each id is captured by value, so a mouse press takes the same path as a call to Command from
    // outside.
    connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
  }
  image_ = new QFrame(this);
  image_->setObjectName("IDC_Image");
  bar_ = new QFrame(this);
  bar_->setObjectName("IDC_UserDistance");
  helpGroup_ = new QGroupBox(this);
  helpGroup_->setObjectName("IDC_grpEyeToolsHelp");
  helpText_ = new QLabel(this);
  helpText_->setObjectName("IDC_txtEyeToolsHelp");
  helpText_->setWordWrap(true);
  helpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // ApplyLayout redraws each button from its stored imageIndex, so that index must be set before
  // the first layout.
  for (const ButtonLook& look : kButtonLooks) buttons_[look.id]->imageIndex = look.idleImage;
  ApplyLayout();
  ShowClickMethodImages();
  SetButtonImage(tools_.zoomLock ? kImageZoomLockOn : kImageZoomLockOff, kZoomLockButton);
}

CImageButtonWithStyle* EyeToolsPanel::Button(std::int32_t id) const {
  const auto found = buttons_.find(id);
  return found == buttons_.end() ? nullptr : found->second;
}

// Wraps every help text to the given width and returns the greatest height, or 0 when the section
// has no keys. The rectangle is kept at least one pixel wide and is nearly unbounded in height, so
// the measured height is the text's own.
std::int32_t EyeToolsPanel::TallestHelpTextPix(std::int32_t widthPix) const {
  std::vector<std::string> keys;
  languages_.GetLanguageSectionKeys(kHelpSection, keys);
  const QFontMetrics metrics(helpText_->font());
  std::int32_t tallest = 0;
  for (const std::string& key : keys) {
    const QString text = QString::fromStdString(languages_.GetLanguageText(kHelpSection, key));
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, std::max(widthPix, 1), std::numeric_limits<int>::max() / 2),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    tallest = std::max(tallest, bounds.height());
  }
  return tallest;
}

// The layout is computed twice. A probe with a text height of 0 gives the help text width, the
// texts are measured at that width, and the real layout uses the tallest height.
void EyeToolsPanel::ApplyLayout() {
  const double widthMm = options_.toolbar.Toolbar_ButtonSizeX;
  const double heightMm = options_.toolbar.Toolbar_ButtonSizeY;
  // The text width does not depend on the text height: lay out once to learn it.
  const EyeToolsLayout probe = ComputeEyeToolsLayout(widthMm, heightMm, toPix_, 0);
  layout_ = ComputeEyeToolsLayout(widthMm, heightMm, toPix_,
                                  TallestHelpTextPix(probe.HelpTextWidthPix()));

  for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
    // Button sizes must be set before the images below, because SetButtonImage picks the icon size
    // from the button's current width and height.
    buttons_[spot.id]->setGeometry(ToQRect(layout_.Cell(spot.row, spot.column)));
  }
  for (const ButtonLook& look : kButtonLooks) {
    CImageButtonWithStyle* button = buttons_[look.id];
    const std::int32_t mode = options_.DisableControls[look.disable];
    button->setVisible(mode != kControlHidden);
    button->setEnabled(mode != kControlDisabled);
    // Redraws the stored image at the new size. For example, a 100 x 100 button gives s = 80, so
    // it gets the 80-pixel icon.
    SetButtonImage(button->imageIndex, look.id);
  }
  image_->setGeometry(ToQRect(layout_.toolsImage));
  bar_->setGeometry(ToQRect(layout_.toolsBar));
  helpGroup_->setGeometry(ToQRect(layout_.helpGroup));
  helpText_->setGeometry(ToQRect(layout_.helpText));
  helpGroup_->setVisible(helpMode_);
  helpText_->setVisible(helpMode_);
  // Keeps the label above the group box that shares its area, so the box does not cover the text.
  helpText_->raise();
  // The fixed size follows help mode: toolsHelpHeightPix when help mode is on, toolsHeightPix when
  // it is off.
  setFixedSize(ClientSize());
}

QSize EyeToolsPanel::ClientSize() const {
  return QSize(layout_.toolsWidthPix,
               helpMode_ ? layout_.toolsHelpHeightPix : layout_.toolsHeightPix);
}

// An id with no button is ignored. An unknown image index still stores the index, with the null
// icon from Icons. For example, a 60 x 45 button gives s = 36, so the icon is 32 pixels.
void EyeToolsPanel::SetButtonImage(std::int32_t imageIndex, std::int32_t button) {
  CImageButtonWithStyle* target = Button(button);
  if (target == nullptr) return;
  const int sizePix = EyeToolIconSizeFor(target->width(), target->height());
  target->SetPictureIcon(icons_.Icon(imageIndex, sizePix), QSize(sizePix, sizePix));
  target->imageIndex = imageIndex;
}

void EyeToolsPanel::ShowIdleToolImages() {
  SetButtonImage(kImageLeftDoubleClickIdle, kLeftDoubleClickButton);
  SetButtonImage(kImageLeftDragIdle, kLeftDragButton);
  SetButtonImage(kImageLeftDragClickIdle, kLeftDragClickButton);
  SetButtonImage(kImageRightClickIdle, kRightClickButton);
  SetButtonImage(kImageRightDragClickIdle, kRightDragClickButton);
  SetButtonImage(kImageZoomIdle, kZoomButton);
}

void EyeToolsPanel::ShowClickMethodImages() {
  // Any method other than blink or dwell, such as none, shows both buttons off.
  const std::int32_t method = options_.clicking.Click_Method;
  SetButtonImage(method == kClickMethodBlink ? kImageBlinkOn : kImageBlinkOff, kBlinkClickButton);
  SetButtonImage(method == kClickMethodDwell ? kImageDwellOn : kImageDwellOff, kDwellClickButton);
}

void EyeToolsPanel::SetPlayPauseImage(bool eyeControlOn) {
  SetButtonImage(eyeControlOn ? kImagePlay : kImagePause, kPlayPauseTools);
}

// Adds half the Zoom button's size to the cell's top-left corner before mapping to the screen. For
// example, a cell at (10, 20) with a 60 x 50 Zoom button gives (40, 45) in client coordinates.
LPoint EyeToolsPanel::ButtonCentreOnScreen(std::int32_t button) const {
  const PixRect cell = layout_.ButtonRect(button);
  // Every cell has the Zoom button's size.
  const PixRect zoom = layout_.ButtonRect(kZoomButton);
  const QPoint centre =
      mapToGlobal(QPoint(cell.left + zoom.width() / 2, cell.top + zoom.height() / 2));
  return {centre.x(), centre.y()};
}

// Returns the first spot, in kEyeToolButtonSpots order, whose layout cell holds the point. Hidden
// buttons count too, because only layout rectangles are tested. Points off every cell give
// kNoWindowThere.
std::int32_t EyeToolsPanel::ButtonAt(LPoint screen) const {
  const QPoint client = mapFromGlobal(QPoint(screen.x, screen.y));
  for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
    if (layout_.ButtonRect(spot.id).Contains(client.x(), client.y())) return spot.id;
  }
  return kNoWindowThere;
}

void EyeToolsPanel::ShowHelpKey(const char* key) {
  helpText_->setText(QString::fromStdString(languages_.GetLanguageText(kHelpSection, key)));
}

// The Help button is skipped in the loop so that it never returns true. Command then reaches
// HelpCommand, which turns help mode off.
bool EyeToolsPanel::ShowToolHelp(LPoint screen) {
  if (!helpMode_) return false;
  const QPoint client = mapFromGlobal(QPoint(screen.x, screen.y));
  const auto on = [&](const PixRect& r) { return r.Contains(client.x(), client.y()); };
  if (on(layout_.ButtonRect(kHelpButton))) ShowHelpKey("Help");
  for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
    if (spot.id == kHelpButton) continue;
    if (on(layout_.ButtonRect(spot.id))) {
      ShowHelpKey(spot.helpKey);
      return true;
    }
  }
  if (on(layout_.toolsImage)) {
    ShowHelpKey("Image");
    return true;
  }
  if (on(layout_.toolsBar)) {
    ShowHelpKey("User_Distance");
    return true;
  }
  return false;
}

void EyeToolsPanel::Command(std::int32_t button) {
  // The cursor moves to the button's centre first. In help mode every button except Help only
  // shows its text.
  const LPoint centre = ButtonCentreOnScreen(button);
  host_.MoveCursorAbsolute(centre);
  if (ShowToolHelp(centre)) return;

  switch (button) {
    case kHelpButton:
      HelpCommand(centre);
      return;
    case kZoomButton:
      ZoomCommand(centre);
      return;
    case kCalibrationUpdateButton: {
      // The lock is cleared only for the emit. Slots connected directly run inside it and see the
      // lock off, and the lock is restored after they return.
      const bool zoomLock = tools_.zoomLock;
      tools_.zoomLock = false;
      emit calibrationUpdateRequested();
      tools_.zoomLock = zoomLock;
      return;
    }
    case kSettingsButton:
      emit settingsRequested();
      return;
    case kHomeButton:
      emit homeRequested();
      return;
    case kPlayPauseTools:
      emit playPauseRequested();
      return;
    case kBlinkClickButton:
    case kDwellClickButton:
      ToggleClickMethod(button);
      return;
    case kZoomLockButton:
      ZoomLockCommand();
      return;
    case kMinimizeButton:
      // The flag is set before the emit so that slots can read it. It stays set until
      // clearMinimizeRequested.
      minimizeRequested_ = true;
      emit minimizeClicked();
      return;
    case kMoveUpDownButton:
    case kMoveLeftRightButton:
      // corner_ is updated before the emit, so the signal carries the new corner.
      corner_ = CornerAfterMove(corner_, button == kMoveUpDownButton);
      emit cornerChanged(corner_);
      return;
    default:
      ToolCommand(button, centre);
      return;
  }
}

// Handles the five click tools by state. Idle becomes armed. In the second step, a drag + click
// tool clicks at the gaze point. In any other state the gaze point decides: on Zoom, zoom; on this
// button, cancel; elsewhere in the panel, a plain click; outside the panel, the tool's step.
void EyeToolsPanel::ToolCommand(std::int32_t button, LPoint centre) {
  const auto tool = std::find_if(std::begin(kClickTools), std::end(kClickTools),
                                 [button](const ClickTool& t) { return t.id == button; });
  if (tool == std::end(kClickTools)) return;
  std::int32_t& state = tools_.*(tool->state);
  if (state == kToolIdle) {
    // ClearTools runs before the state is set; run after, it would clear the tool just armed.
    host_.ClearTools();
    state = kToolArmed;
    tools_.toolArmedByCommand = 1;
    // The park point is the button's own centre, the point Command has just moved the cursor to.
    tools_.parkPoint = centre;
    SetButtonImage(tool->armedImage, button);
    host_.ShowZoomBox(false, true);
    return;
  }
  // Pressed again (by a switch that clicks the mouse, say): the tool acts at the gaze point.
  if (state == kToolSecondStep) {
    if (!tool->dragThenClick) return;  // Left Drag holds its button until a gaze click
    host_.HideZoomBox();
    host_.ExecuteClickAt(kToolStepOnly, host_.GazePoint());
    return;
  }
  const LPoint gaze = host_.GazePoint();
  host_.HideZoomBox();
  const std::int32_t under = ButtonAt(gaze);
  const QPoint gazeClient = mapFromGlobal(QPoint(gaze.x, gaze.y));
  // The button tests come before the panel-rectangle test, because every button lies inside the
  // panel.
  if (under == kZoomButton) {
    ZoomCommand(ButtonCentreOnScreen(kZoomButton));
    return;
  }
  if (under == button) {
    host_.ClearTools();
    return;
  }
  // A gaze point inside the panel but off this button and off Zoom cancels the tool and clicks
  // there plainly, so another button can be pressed.
  if (rect().contains(gazeClient)) {
    host_.ClearTools();
    host_.ExecuteClickAt(kPlainLeftClick, gaze);
    return;
  }
  // Only drag + click tools show zoom box 1 again before the step, unframed and with the cursor
  // hidden.
  if (tool->dragThenClick) host_.ShowZoomBox(false, true);
  host_.ExecuteClickAt(kToolStepOnly, gaze);
}

// Moves through three states: idle to armed, armed to second step with the magnifier open at the
// gaze point, and from the second step a click at the mapped point. This also runs from
// ToolCommand while a click tool is armed.
void EyeToolsPanel::ZoomCommand(LPoint centre) {
  if (tools_.zoomToolState == kToolIdle) {
    host_.SizeZoomBoxForMagnifier();
    tools_.parkCursor = 1;
    tools_.zoomToolState = kToolArmed;
    tools_.parkPoint = centre;
    SetButtonImage(kImageZoomArmed, kZoomButton);
    host_.ShowZoomBox(true, true);
    return;
  }
  const LPoint gaze = host_.GazePoint();
  if (tools_.zoomToolState == kToolArmed) {
    if (ButtonAt(gaze) == kZoomButton) {
      host_.HideZoomBox();
      host_.ClearTools();
      return;
    }
    host_.ShowZoomBox(false, true);
    tools_.zoomToolState = kToolSecondStep;
    host_.OpenMagnifier(gaze);
    return;
  }
  host_.HideZoomBox();
  // zoomClickPoint is written only when the gaze point lay inside the magnifier. The click is sent
  // only in that case; otherwise the tools are cleared.
  if (host_.CloseMagnifierAt(gaze, tools_.zoomClickPoint)) {
    host_.ExecuteClickAt(kPlainLeftClick, tools_.zoomClickPoint);
  } else {
    host_.HideZoomBox();
    host_.ClearTools();
  }
  // toolArmedByCommand is set by ToolCommand. While it is nonzero, the zoom tool returns to armed
  // after each use instead of staying in the second step.
  if (tools_.toolArmedByCommand != 0) tools_.zoomToolState = kToolArmed;
}

void EyeToolsPanel::HelpCommand(LPoint centre) {
  helpMode_ = !helpMode_;
  // The look-up runs after the toggle. Turning help on shows the Help text; turning it off returns
  // at once.
  ShowToolHelp(centre);
  SetButtonImage(helpMode_ ? kImageHelpOn : kImageHelpOff, kHelpButton);
  helpGroup_->setVisible(helpMode_);
  helpText_->setVisible(helpMode_);
  ShowHelpCursors();
  // Runs after the help widgets' visibility changes, so the panel grows or shrinks by the help
  // panel's height.
  setFixedSize(ClientSize());
  emit helpModeChanged(helpMode_);
}

void EyeToolsPanel::ShowHelpCursors() {
  const auto show = [this](QWidget* widget, const QCursor& cursor) {
    if (helpMode_) {
      widget->setCursor(cursor);
    } else {
      widget->unsetCursor();
    }
  };
  const QCursor help(Qt::WhatsThisCursor);
  for (const auto& [id, button] : buttons_) {
    // The Help button keeps its usual cursor even in help mode.
    if (id != kHelpButton) show(button, help);
  }
  show(image_, help);
  show(bar_, help);
  const QCursor reading = HelpTextCursor();
  show(helpGroup_, reading);
  show(helpText_, reading);
}

// Pressing the current method's button turns it off; otherwise that method replaces the other. For
// example, with dwell on, Blink gives blink, and Blink again gives none.
void EyeToolsPanel::ToggleClickMethod(std::int32_t button) {
  std::int32_t& method = options_.clicking.Click_Method;
  const std::int32_t own = button == kBlinkClickButton ? kClickMethodBlink : kClickMethodDwell;
  method = method == own ? kClickMethodNone : own;
  ShowClickMethodImages();
  emit clickMethodChanged(method);
}

void EyeToolsPanel::ZoomLockCommand() {
  // The magnifier closes whichever way the lock turns.
  host_.CloseMagnifier();
  tools_.zoomLock = !tools_.zoomLock;
  SetButtonImage(tools_.zoomLock ? kImageZoomLockOn : kImageZoomLockOff, kZoomLockButton);
}

}  // namespace vistrel
