// The main window's initialisation, commands, keys and orderly end.
#include "CEyeTrackerDlg.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QThread>

#include "CImageDraw.h"
#include "Clock.h"
#include "DesktopInput.h"
#include "EyeToolIcons.h"
#include "EyeToolImage.h"
#include "FeedbackSquare.h"
#include "FrameThread.h"
#include "FrameUpdate.h"
#include "ImageControl.h"
#include "Log.h"
#include "ModalWindowCloser.h"
#include "MouseInput.h"
#include "OptionExchange.h"
#include "PlayPauseButton.h"
#include "UserDistanceBar.h"
#include "WindowStack.h"
#include "WindowStackEvents.h"

namespace vistrel {
namespace {

// Set by the constructor once the window is on the window stack, and cleared by the destructor
// only while it still points at this window, so mainWindow() returns null before the first window
// is built and after it is destroyed.
CEyeTrackerDlg* g_mainWindow = nullptr;

// The object name is the control's resource name; TranslateDialog looks it up through
// controlNames_ to set the translated text.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Enter must never press a button of this window.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

CEyeTrackerDlg* CEyeTrackerDlg::mainWindow() { return g_mainWindow; }

// The other members are built from links_, which is declared first in the class, so it is already
// filled when power_, geometry_, stack_, display_ and languages_ read it.
CEyeTrackerDlg::CEyeTrackerDlg(MainDialogLinks links, QWidget* parent)
    : QDialog(parent),
      links_(std::move(links)),
      power_(*links_.frameThread, *links_.camera, links_.resumeRetryMs),
      geometry_(links_.screen),
      stack_(*links_.stack),
      display_(*links_.display),
      languages_(*links_.languages) {
  // With no frame actions given, actions_ points at the window's own noFrameActions_, so
  // frameActions() never dereferences null.
  actions_ = links_.frameActions != nullptr ? links_.frameActions : &noFrameActions_;

  setObjectName("IDD_EyeTracker");
  setWindowTitle("Vistrel");
  CreateControls();
  // The closer runs this once every window over the dialog has been cancelled; the ending_ test
  // keeps it from ending a dialog that is already ending.
  windowCloser_ = new ModalWindowCloser(
      *this,
      [this] {
        if (!ending_) done(kEndCode);
      },
      this);

  // Frames go to this window from now on.
  stack_.PushWindow(this, &imageShown_, true, &shownImage_);
  g_mainWindow = this;
  GetTimeMs(false);

  TranslateTexts();
  // The per-frame update is made before the Eye Tools because their buttons click through it.
  CreateFrameUpdate();
  CreateEyeTools();
  geometry_.setCorner(MainDialogGeometry::kStartCorner);
  minimizeRequested_ = false;
  currentView_ = View::kMain;
  previousView_ = View::kMain;

  LayoutMainView();
  ComputeLayout();
  ApplyView();
  display_.ResetOverlaySwitches();

  const LiveOptions options = links_.options->Snapshot();

  // The check box, the frame thread and eyeControlOn_ all start from the shared flag; the
  // Play/Pause pictures can be set only now that the Eye Tools and their icons exist.
  ShowEyeControlIntoCheckBox();
  eyeControlOn_ = *links_.eyeControlFlag != 0;
  SetPlayPauseImages();

  update();
  SaveAllSettings();
  // Toolbar and click-method messages that arrive before this point are ignored by their handlers.
  initialised_ = true;
  links_.frameThread->SetPriority(options.processing.Processing_ProcessPriority);

  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &CEyeTrackerDlg::PublishCursorConditions);
  // Published once now so the frame thread has the window's conditions before the event loop's
  // first pass.
  PublishCursorConditions();

  // The cast yields null when the application has no GUI part, and then no session-end handling is
  // connected.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::commitDataRequest, this, &CEyeTrackerDlg::OnEndSession);
  }
}

CEyeTrackerDlg::~CEyeTrackerDlg() {
  // done() has normally run Shutdown already; shutDown_ keeps it from running twice.
  if (!shutDown_) Shutdown();
  if (g_mainWindow == this) g_mainWindow = nullptr;
}

void CEyeTrackerDlg::CreateControls() {
  image_ = new ImageControl(this);
  image_->setObjectName("IDC_Image");
  // Several commands move focus onto the image with setFocus, which needs a policy that accepts
  // focus.
  image_->setFocusPolicy(Qt::StrongFocus);
  enableEyeControl_ = new QCheckBox("Enable Eye Control", this);
  enableEyeControl_->setObjectName("IDC_EnableEyeControl");
  viewFullSize_ = MakeButton(this, "IDC_ViewFullSize", "View Full Size");
  // Its picture, play or pause, shows whether eye control is on.
  playPause_ = new PlayPauseButton(this);
  playPause_->setObjectName("IDC_PlayPause");
  playPause_->setText("Play/Pause");
  // Play/Pause is not made by MakeButton, so its Enter defaults are switched off here as well.
  playPause_->setAutoDefault(false);
  playPause_->setDefault(false);
  settings_ = MakeButton(this, "IDC_Setup", "Settings");
  eyeToolsButton_ = MakeButton(this, "IDC_EyeTools", "Eye Tools");
  calibrate_ = MakeButton(this, "IDC_Calibrate", "Calibrate");
  exit_ = MakeButton(this, "IDC_Exit", "Exit");
  currentUser_ = new QLabel("Current User: ", this);
  currentUser_->setObjectName("IDC_CurrentUser");
  liveImage_ = new QLabel("Live Image", this);
  liveImage_->setObjectName("IDC_LiveImage");
  infoGroup_ = new QGroupBox("Information", this);
  infoGroup_->setObjectName("IDC_InfoGroup");
  infoText_ = new QLabel(this);
  infoText_->setObjectName("IDC_InfoText");
  infoText_->setWordWrap(true);
  infoGroup_->hide();
  infoText_->hide();

  connect(calibrate_, &QPushButton::clicked, this, &CEyeTrackerDlg::OnCalibrate);
  connect(settings_, &QPushButton::clicked, this, &CEyeTrackerDlg::OnSettings);
  connect(eyeToolsButton_, &QPushButton::clicked, this, &CEyeTrackerDlg::OnEyeTools);
  connect(exit_, &QPushButton::clicked, this, &CEyeTrackerDlg::OnExit);
  connect(viewFullSize_, &QPushButton::clicked, this, &CEyeTrackerDlg::OnViewFullSize);
  connect(playPause_, &QPushButton::clicked, this, &CEyeTrackerDlg::OnPlayPause);
  // clicked, not toggled: only the user's click runs the eye-control update.
  connect(enableEyeControl_, &QCheckBox::clicked, this, &CEyeTrackerDlg::OnEnableEyeControl);
}

void CEyeTrackerDlg::TranslateTexts() {
  TranslateDialog(controlNames_, "IDD_EyeTracker", this, languages_);
  liveImagePrefix_ = languages_.GetLanguageText("Messages", "LiveImageText");
  currentUser_->setText(QString::fromStdString(links_.program->CurrentUserText()));
  infoGroup_->setTitle(
      QString::fromStdString(languages_.GetLanguageText("Eye_Tools_Help", "Vistrel")));
}

int CEyeTrackerDlg::RunModal() {
  // Once done() has run, finished has already been emitted and the loop below would never quit, so
  // the stored result is returned at once.
  if (ending_) return result();
  // The window's own loop, not QDialog::exec(): exec() ends as soon as the window hides, and a
  // change of view hides it for a moment (new window flags between the captioned main view and
  // the corner views). This loop ends only when the dialog is done, by the exit, a restart, the
  // end of the session or another program's end message.
  QEventLoop loop;
  int endCode = result();
  // The loop is the connection's context, so the connection is dropped when the loop goes out of
  // scope and the by-reference captures never outlive this frame.
  connect(this, &QDialog::finished, &loop, [&](int finished) {
    endCode = finished;
    loop.quit();
  });
  if (links_.hidden) {
    // Creates the native window without showing it.
    winId();
  } else {
    // Modal over the program's other windows, as exec() would make it.
    setAttribute(Qt::WA_ShowModal, true);
    show();
  }
  loop.exec(QEventLoop::DialogExec);
  setAttribute(Qt::WA_ShowModal, false);
  return endCode;
}

void CEyeTrackerDlg::done(int result) {
  // ending_ is set before Shutdown, so the close box, the end message, the end of the session and
  // the closer no longer start another end. Shutdown finishes before QDialog::done hides the
  // window and emits finished, which quits RunModal's loop.
  if (!ending_) {
    ending_ = true;
    Shutdown();
  }
  QDialog::done(result);
}

void CEyeTrackerDlg::accept() {}

void CEyeTrackerDlg::reject() { OnExit(); }

void CEyeTrackerDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // Swallowed here before QDialog's own handling, which could press a default button or accept
    // the dialog.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    case Qt::Key_Escape:
      event->accept();
      reject();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CEyeTrackerDlg::closeEvent(QCloseEvent* event) {
  // The close box never closes the window directly: OnExit asks for confirmation and ends it
  // through done().
  event->ignore();
  if (!ending_) OnExit();
}

void CEyeTrackerDlg::contextMenuEvent(QContextMenuEvent* event) {
  // The menu appears only while something is connected to aboutRequested.
  if (!isSignalConnected(QMetaMethod::fromSignal(&CEyeTrackerDlg::aboutRequested))) return;
  QMenu menu(this);
  menu.addAction("&About Vistrel...", this, &CEyeTrackerDlg::aboutRequested);
  menu.exec(event->globalPos());
}

bool CEyeTrackerDlg::event(QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
      event->type() == QEvent::WindowStateChange) {
    // The frame thread copies each frame's image for this window only while it can show it.
    imageShown_.store(isVisible() && !isMinimized(), std::memory_order_relaxed);
  }
  if (FrameEvent::Handle(event, [this](FrameHandOver& frame) { OnFrame(frame); })) {
    return true;
  }
  if (event->type() == WindowMessageEvent::eventType()) {
    switch (static_cast<WindowMessageEvent*>(event)->message()) {
      case kToolbarOptionsChanged:
        OnToolbarOptionsChanged();
        break;
      case kClickMethodChanged:
        OnClickMethodChanged();
        break;
      default:
        break;
    }
    // Every window message is consumed, including unknown ones.
    return true;
  }
  return QDialog::event(event);
}

void CEyeTrackerDlg::OnToolbarOptionsChanged() {
  if (!initialised_) return;
  ComputeLayout();
  ApplyView();
}

void CEyeTrackerDlg::OnClickMethodChanged() {
  if (!initialised_) return;
  RefreshToolOptions();
  eyeTools_->panel().ShowClickMethodImages();
}

void CEyeTrackerDlg::OnCalibrate() { emit calibrateRequested(); }

void CEyeTrackerDlg::OnViewFullSize() {
  image_->setFocus();
  emit fullSizeImageRequested();
}

void CEyeTrackerDlg::OnSettings() {
  // Kept so that a change of the toolbar button size can be detected after the sheet closes.
  const LiveOptions before = links_.options->Snapshot();
  const int result = links_.program->RunSettingsSheet(*this);
  if (result == kSettingsRestart) {
    restartRequested_ = true;
    // A restart ends the window at once; the remaining refresh steps are skipped.
    done(kEndCode);
    return;
  }
  currentUser_->setText(QString::fromStdString(links_.program->CurrentUserText()));
  SaveAllSettings();
  const LiveOptions after = links_.options->Snapshot();
  if (after.toolbar.Toolbar_ButtonSizeX != before.toolbar.Toolbar_ButtonSizeX ||
      after.toolbar.Toolbar_ButtonSizeY != before.toolbar.Toolbar_ButtonSizeY) {
    ComputeLayout();
    ApplyView();
    update();
  }
  // A corner view shows the image without the overlay, while the main view gets the display's
  // default overlay switches.
  if (IsCornerView(currentView_)) {
    display_.SetDrawImage(1);
    display_.SetOverlay(0);
  } else {
    display_.ResetOverlaySwitches();
  }
  // The control modes and the click method may have changed: the panel follows.
  ComputeLayout();
  eyeTools_->panel().ShowClickMethodImages();
}

void CEyeTrackerDlg::OnEyeTools() {
  image_->setFocus();
  // The compact view stays compact; any other view moves to the tools view.
  SwitchView(currentView_ == View::kCompact ? View::kCompact : View::kTools);
}

void CEyeTrackerDlg::SwitchView(View view) {
  previousView_ = currentView_;
  currentView_ = view;
  ApplyView();
  update();
  display_.SetDrawImage(1);
  display_.SetOverlay(0);
}

void CEyeTrackerDlg::OnExit() {
  image_->setFocus();
  // Both pauses block the user-interface thread for their whole length (200 ms and 400 ms by
  // default).
  QThread::msleep(static_cast<unsigned long>(links_.exitPauseBeforeMs));
  const int answer = links_.program->ConfirmExit(*this);
  // Only the confirmation's yes (16) goes on; any other answer leaves the window running.
  if (answer != kExitConfirmed) return;
  LogMessage("OnExit Called");
  QThread::msleep(static_cast<unsigned long>(links_.exitPauseAfterMs));
  done(kEndCode);
}

// Only the check box and the frame thread follow the flag; eyeControlOn_ and the pictures are left
// unchanged.
void CEyeTrackerDlg::ShowEyeControlIntoCheckBox() {
  const bool on = *links_.eyeControlFlag != 0;
  enableEyeControl_->setChecked(on);
  links_.frameThread->SetEyeControlChecked(on);
}

void CEyeTrackerDlg::UpdateEyeControlFromCheckBox() {
  const bool checked = enableEyeControl_->isChecked();
  *links_.eyeControlFlag = checked ? 1 : 0;
  links_.frameThread->SetEyeControlChecked(checked);
  eyeControlOn_ = *links_.eyeControlFlag != 0;
  SetPlayPauseImages();
}

void CEyeTrackerDlg::OnEnableEyeControl() {
  image_->setFocus();
  UpdateEyeControlFromCheckBox();
}

void CEyeTrackerDlg::OnPlayPause() {
  // Turning off changes only eyeControlOn_ and the pictures, leaving the shared flag and the check
  // box as they were. Turning on sets the flag to 1, checks the box, and then runs the check-box
  // update, which tells the frame thread and sets eyeControlOn_ true again.
  eyeControlOn_ = !eyeControlOn_;
  SetPlayPauseImages();
  if (!eyeControlOn_) return;
  *links_.eyeControlFlag = 1;
  ShowEyeControlIntoCheckBox();
  UpdateEyeControlFromCheckBox();
}

void CEyeTrackerDlg::SetPlayPauseImages() {
  // Play while eye control is on, Pause while it is off, on both Play/Pause buttons.
  const std::int32_t image = eyeControlOn_ ? kImagePlay : kImagePause;
  // Without the Eye Tools, only the button's image index is recorded.
  if (eyeTools_) {
    const int sizePix = EyeToolIconSizeFor(playPause_->width(), playPause_->height());
    playPause_->SetPictureIcon(eyeTools_->icons().Icon(image, sizePix), QSize(sizePix, sizePix));
    eyeTools_->panel().SetPlayPauseImage(eyeControlOn_);
  }
  playPause_->imageIndex = image;
  // eyeControlOn_ is one of the published conditions, so each change is passed straight on to the
  // frame thread.
  PublishCursorConditions();
}

void CEyeTrackerDlg::SaveAllSettings() { links_.program->SaveAllSettings(toolState_.zoomLock); }

void CEyeTrackerDlg::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Power handling stops first, so that a resume retry cannot start the camera again while the
  // window is ending.
  power_.Stop();
  CameraControl* camera = links_.camera;
  // Only the camera pointer is captured, not the window.
  links_.frameThread->Shutdown([camera] { camera->Stop(); });
  stack_.PopWindowStack();
  SaveAllSettings();
  LogMessage("On Destroy Called");
}

void CEyeTrackerDlg::EndProgram() {
  // While an end is already under way, repeated end messages start nothing more.
  if (ending_ || windowCloser_->closing()) return;
  LogMessage("End requested by another program");
  windowCloser_->Start();
}

void CEyeTrackerDlg::OnEndSession() {
  if (ending_) return;
  done(kEndCode);
}

void CEyeTrackerDlg::RequestMinimize() {
  // The flag is set before showMinimized, so it already holds when the state-change event arrives.
  minimizeRequested_ = true;
  showMinimized();
}

}  // namespace vistrel
