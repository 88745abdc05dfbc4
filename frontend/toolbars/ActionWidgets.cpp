// The one-shot toolbar buttons.
#include "ActionWidgets.h"

#include <QtDebug>

#include "ManagerRelay.h"

namespace ravix {
namespace {

// The help page names the buttons pass on. The window buttons use the active window page, the
// explorer, copy and paste buttons use the advanced page, and the rest use the index page.
const QString kIndexPage = QStringLiteral("index.html");
const QString kActiveWindowPage = QStringLiteral("toolbar_active_window.html");
const QString kAdvancedPage = QStringLiteral("toolbar_advanced.html");

// The texts every button sets, in the order its constructor sets them.
void describe(RavixWidget& button, const QString& name, const QString& id, const QString& toolTip,
              const QString& help, const QString& helpPage) {
  // The name and id are plain literals and are not translated, while each caller passes the
  // tooltip and help text through tr.
  button.setObjectName(name);
  button.setId(id);
  button.setToolTip(toolTip);
  button.setWhatsThis(help);
  button.setHelpPage(helpPage);
}

// A relative path, so it is resolved against the working directory; image("Icon_blink.png") gives
// "./images/Icon_blink.png".
QString image(const char* file) { return QStringLiteral("./images/") + QLatin1String(file); }

}  // namespace

// Like every constructor here, it passes the icon path and parent to RavixActionWidget and then
// sets the button's texts.
RavixShowHideOSK::RavixShowHideOSK(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("On Screen Keyboard"), QStringLiteral("SHOW_ON_SCREEN_KEYBOARD"),
           tr("On Screen Keyboard"),
           tr("This shows the On Screen Keyboard if it is not visibile.  If On Screen Keyboard is "
              "visible, it minimizes it."),
           kIndexPage);
}
// Like every connectToToolbar here, it first hands relayToManager the button's signal and the
// manager signal paired with it, then calls the base class last.
void RavixShowHideOSK::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doToggleOSK()), manager, SIGNAL(doToggleOSK()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixShowHideOSK::select() { emit doToggleOSK(); }

RavixPausePlayActionWidget::RavixPausePlayActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Pause Eye Tracking"), QStringLiteral("PAUSE_EYE_TRACKING"),
           tr("Pause Eye Tracking", "button name"),
           tr("This pauses eye movement and eye clicks. Eye control resumes when you look at the "
              "off-screen trigger of the blue hot spot while the toolbar is hidden, or when this "
              "button is selected again. While paused, the tray icon shows a paused symbol."),
           kIndexPage);
  // Only the pause, live view and both calibration buttons call this; every other button here
  // leaves it as the base class sets it.
  setNeedsEyeTracker(true);
}
void RavixPausePlayActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(togglePausePlay()), manager, SIGNAL(doTogglePausePlay()));
  // This direct connect is skipped for a null manager, whereas relayToManager is given the manager
  // as it is.
  if (manager) connect(manager, SIGNAL(doPausePlayIconUpdate()), this, SLOT(showResumed()));
  RavixActionWidget::connectToToolbar(manager);
}
// pauseIconShown_ is true exactly while the play icon is shown. When true, this shows the pause
// icon and clears the flag; when false, it does the reverse.
void RavixPausePlayActionWidget::toggleIcon() {
  setIcon(pauseIconShown_ ? image("Icon_Pause_EyeTracking.png")
                          : image("Icon_Play_EyeTracking.png"));
  pauseIconShown_ = !pauseIconShown_;
}
// Brings icon and flag in step with a known state: paused shows the play icon and sets the flag,
// so a later toggleIcon starts from the right icon.
void RavixPausePlayActionWidget::showPaused(bool paused) {
  setIcon(paused ? image("Icon_Play_EyeTracking.png") : image("Icon_Pause_EyeTracking.png"));
  pauseIconShown_ = paused;
}
// The icon flips before the signal goes out, so it already shows the state the toggle leads to.
void RavixPausePlayActionWidget::select() {
  qDebug() << "Pause/Play Widget.... ACTIVATED";
  toggleIcon();
  emit togglePausePlay();
}

RavixLiveViewActionWidget::RavixLiveViewActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Show Live View"), QStringLiteral("SHOW_LIVE_VIEW"),
           tr("Show Live View"),
           tr("This shows the avatar and the live camera view of your eyes. Buttons beside the "
              "view make it larger or smaller."),
           kIndexPage);
  setNeedsEyeTracker(true);
}
void RavixLiveViewActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doLiveViewShow()), manager, SIGNAL(doLiveViewShow()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixLiveViewActionWidget::select() { emit doLiveViewShow(); }

RavixCalibrateActionWidget::RavixCalibrateActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Do Calibration"), QStringLiteral("DO_CALIBRATION"),
           tr("Do Calibration"),
           tr("This starts a full calibration: 16 points by default, and both eyes are needed on "
              "every point. A mouse click or the Escape key ends it. The setting "
              "\"spacebar_advance\" gives a slower calibration, for example for children."),
           kIndexPage);
  setNeedsEyeTracker(true);
}
void RavixCalibrateActionWidget::connectToToolbar(QObject* manager) {
  // The two signal names differ: the button's launchZuntCal is paired with the manager's
  // doZuntCalLaunch.
  relayToManager(this, SIGNAL(launchZuntCal()), manager, SIGNAL(doZuntCalLaunch()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixCalibrateActionWidget::select() {
  qDebug() << "Calibration Widget.... ACTIVATED";
  emit launchZuntCal();
}

RavixSingleCalibrateActionWidget::RavixSingleCalibrateActionWidget(const QString& iconPath,
                                                                   QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Do Calibration Update"), QStringLiteral("DO_CALIBRATION_UPDATE"),
           tr("Do Calibration Update"),
           tr("This runs a one-point calibration update, which shifts the calibration so that "
              "it fits again at the centre of the screen."),
           kIndexPage);
  setNeedsEyeTracker(true);
}
void RavixSingleCalibrateActionWidget::connectToToolbar(QObject* manager) {
  // Here launchSingleCal is paired with the manager's doSingleCal, under a different name.
  relayToManager(this, SIGNAL(launchSingleCal()), manager, SIGNAL(doSingleCal()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixSingleCalibrateActionWidget::select() {
  qDebug() << "Single Calibration Widget.... ACTIVATED";
  emit launchSingleCal();
}

RavixMinimizeActionWidget::RavixMinimizeActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Minimize Active Window"),
           QStringLiteral("MINIMIZE_ACTIVE_WINDOW"), tr("Minimize Active Window"),
           tr("This minimizes the active window. When the taskbar, desktop or Ravix is the "
              "active window this button is disabled."),
           kActiveWindowPage);
}
void RavixMinimizeActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doMinimizeForegroundWindow()), manager,
                 SIGNAL(doMinimizeForegroundWindow()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixMinimizeActionWidget::select() { emit doMinimizeForegroundWindow(); }

RavixMaximizeActionWidget::RavixMaximizeActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Maximize Active Window"),
           QStringLiteral("MAXIMIZE_ACTIVE_WINDOW"), tr("Maximize Active Window"),
           tr("This maximizes the active window. When the taskbar, desktop or Ravix is the "
              "active window this button is disabled.<p>This will also attempt to work even "
              "when there is no maximize button available on the window bar of the "
              "application."),
           kActiveWindowPage);
}
void RavixMaximizeActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doMaximizeForegroundWindow()), manager,
                 SIGNAL(doMaximizeForegroundWindow()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixMaximizeActionWidget::select() { emit doMaximizeForegroundWindow(); }

RavixExitActionWidget::RavixExitActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Close Active Window"), QStringLiteral("CLOSE_ACTIVE_WINDOW"),
           tr("Close Active Window"),
           tr("This closes or attempts to close the current active window. When the taskbar, "
              "desktop or Ravix is the active window this button is disabled."),
           kActiveWindowPage);
}
void RavixExitActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doExitForegroundWindow()), manager, SIGNAL(doExitForegroundWindow()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixExitActionWidget::select() { emit doExitForegroundWindow(); }

RavixMoveToolbarWidget::RavixMoveToolbarWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  // No id, help text or help page: empty strings go to setId, setWhatsThis and setHelpPage.
  describe(*this, QStringLiteral("Toggle Toolbar Position"), QString(),
           tr("Toggle Toolbar Position"), QString(), QString());
}
void RavixMoveToolbarWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doMoveToolbar()), manager, SIGNAL(doMoveToolbar()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixMoveToolbarWidget::select() { emit doMoveToolbar(); }

RavixSetVKeyWidget::RavixSetVKeyWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Spacebar Clicking"),
           QStringLiteral("TOGGLE_SPACEBAR_CLICKING"), tr("Toggle Spacebar Clicking"),
           tr("This makes the spacebar act as a left click, unless another key was pressed "
              "recently. Select it again to make the spacebar a plain key again."),
           kIndexPage);
}
void RavixSetVKeyWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doSetVKey(bool)), manager, SIGNAL(doSetVKey(bool)));
  RavixActionWidget::connectToToolbar(manager);
}
// The mark holds the on or off state. Each select flips it and emits the new state, so the emitted
// value is true exactly when the mark was just turned on.
void RavixSetVKeyWidget::select() {
  if (isMarked()) {
    clearMark();
    qDebug() << "SetVKey Widget Toggled Off";
    emit doSetVKey(false);
  } else {
    turnMarkOn();
    qDebug() << "SetVKey Widget Toggled On";
    emit doSetVKey(true);
  }
}
void RavixSetVKeyWidget::readSettings() {
  // Without a settings source the default ButtonSettings are used. The mark is set before the base
  // readSettings runs.
  const ButtonSettings settings = settingsSource() ? settingsSource()->read() : ButtonSettings{};
  // Matches the mark to the stored spacebar setting, so the next select emits the opposite of what
  // is stored.
  if (settings.enableSpacebarClick) {
    turnMarkOn();
  } else {
    clearMark();
  }
  RavixActionWidget::readSettings();
}

RavixEditSondrel2SettingsActionWidget::RavixEditSondrel2SettingsActionWidget(
    const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  // No id or help page; only the name, tooltip and help text are set.
  describe(*this, QStringLiteral("Show Settings"), QString(), tr("Show Settings"),
           tr("This shows the settings for Ravix. Additional settings can be accessed and edited "
              "through the right click menu of the system tray icon under \"Open INI File\"."),
           QString());
}
void RavixEditSondrel2SettingsActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(showHub()), manager, SIGNAL(showHub()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixEditSondrel2SettingsActionWidget::select() {
  qDebug() << "EditSondrel2Settings Widget.... SELECTED";
  emit showHub();
}

RavixAltTabActionWidget::RavixAltTabActionWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Switch Application"), QStringLiteral("SWITCH_APPLICATION"),
           tr("Switch Application"),
           tr("This opens the window switcher, from which you choose the program to bring to "
              "the front."),
           kIndexPage);
}
void RavixAltTabActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doCtrlAltTab()), manager, SIGNAL(doCtrlAltTab()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixAltTabActionWidget::select() { emit doCtrlAltTab(); }

RavixShowDesktopWidget::RavixShowDesktopWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Show Desktop"), QStringLiteral("SHOW_DESKTOP"),
           tr("Show Desktop"),
           tr("This minimizes all windows and shows the desktop. Or, if this button has been "
              "used recently, it restores all the windows back to the way they were before "
              "showing the desktop."),
           kIndexPage);
}
void RavixShowDesktopWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doShowDesktop()), manager, SIGNAL(doShowDesktop()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixShowDesktopWidget::select() { emit doShowDesktop(); }

RavixOSExploreWidget::RavixOSExploreWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Show File Explorer"), QStringLiteral("SHOW_FILE_EXPLORER"),
           tr("Show File Explorer"), tr("This opens a new instance of the file explorer."),
           kAdvancedPage);
}
void RavixOSExploreWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doOSExplore()), manager, SIGNAL(doOSExplore()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixOSExploreWidget::select() { emit doOSExplore(); }

RavixCopyWidget::RavixCopyWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Do Copy"), QStringLiteral("COPY"), tr("Copy"),
           tr("This copies the selected item to the clipboard. This is the same as pressing "
              "Ctrl-C on the keyboard. The button stays marked until something is pasted."),
           kAdvancedPage);
}
void RavixCopyWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doCopy()), manager, SIGNAL(doCopy()));
  // The mark set by select stays until the manager's clearCopy fires; the paste button pairs its
  // own gotSelected with that same signal.
  if (manager) connect(manager, SIGNAL(clearCopy()), this, SLOT(clearMark()));
  RavixActionWidget::connectToToolbar(manager);
}
// The signal goes out first; the mark goes on afterwards and stays there, since this select never
// clears it.
void RavixCopyWidget::select() {
  emit doCopy();
  turnMarkOn();
}

RavixPasteWidget::RavixPasteWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Do Paste"), QStringLiteral("PASTE"), tr("Paste"),
           tr("This \"pastes\" whatever was copied or cut most recently into the currently "
              "selected area (usually where the mouse was last clicked). This is the same as "
              "pressing Ctrl-V on the keyboard."),
           kAdvancedPage);
}
void RavixPasteWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doPaste()), manager, SIGNAL(doPaste()));
  // A second pairing, with the manager's clearCopy, the signal the copy button clears its mark on.
  relayToManager(this, SIGNAL(gotSelected()), manager, SIGNAL(clearCopy()));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixPasteWidget::select() { emit doPaste(); }

RavixDwellOrBlinkWidget::RavixDwellOrBlinkWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  // These texts are set directly rather than through describe, so this button gets no id and no
  // help page.
  setObjectName(QStringLiteral("Dwell or Blink Switch"));
  setToolTip(tr("Dwell or Blink Switch"));
  setWhatsThis(
      tr("This switches between the click method of dwell and the click method of blink."));
}
void RavixDwellOrBlinkWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doSwitchTo(Hakmar_Event)), manager, SIGNAL(doSwitchTo(Hakmar_Event)));
  RavixActionWidget::connectToToolbar(manager);
}
void RavixDwellOrBlinkWidget::showBlinkIcon(bool showBlink) {
  setIcon(showBlink ? image("Icon_blink.png") : image("Icon_dwell.png"));
}
// Shows the stored click method's icon, the blink icon when enableBlinkClick is set, before the
// base readSettings.
void RavixDwellOrBlinkWidget::readSettings() {
  const ButtonSettings settings = settingsSource() ? settingsSource()->read() : ButtonSettings{};
  showBlinkIcon(settings.enableBlinkClick);
  RavixActionWidget::readSettings();
}
// Reads the stored method on each select and asks for the other one. With blink on, it emits
// HAKMAR_EVENT_DWELL and shows the dwell icon. The icon follows the request, not a later reading
// of the settings.
void RavixDwellOrBlinkWidget::select() {
  qDebug() << "void __thiscall RavixDwellOrBlinkWidget::select(void)";
  const ButtonSettings settings = settingsSource() ? settingsSource()->read() : ButtonSettings{};
  const bool blinkOn = settings.enableBlinkClick;
  emit doSwitchTo(blinkOn ? HAKMAR_EVENT_DWELL : HAKMAR_EVENT_BLINK);
  showBlinkIcon(!blinkOn);
}

// The widget is always built without a parent, whatever the caller has.
RavixSingleShotScrollWidget::RavixSingleShotScrollWidget(const QString& iconPath, double lines,
                                                         bool vertical)
    : RavixActionWidget(iconPath, nullptr), vertical_(vertical), value_(vertical ? lines : -lines) {
  // Six significant digits: 3 gives "3" and 2.5 gives "2.5".
  const QString n = QString::number(value_, 'g', 6);
  if (vertical_ && value_ > 0) {
    setObjectName(QStringLiteral("Scroll Up ") + n);
    setToolTip(tr("Scroll Up"));
    setWhatsThis(
        tr("This scrolls the current window upwards, towards the beginning of the document."));
  } else if (vertical_) {
    setObjectName(QStringLiteral("Scroll Down ") + n);
    setToolTip(tr("Scroll Down"));
    setWhatsThis(tr("This scrolls the current window downwards, towards the end of the document."));
  } else if (value_ > 0) {
    setObjectName(QStringLiteral("Scroll Right ") + n);
    setToolTip(tr("Scroll Right"));
    setWhatsThis(tr("This scrolls the current window to the right."));
  } else {
    setObjectName(QStringLiteral("Scroll Left ") + n);
    setToolTip(tr("Scroll Left"));
    setWhatsThis(tr("This scrolls the current window to the left."));
  }
}
// One widget signal serves both axes. vertical_, fixed at construction, chooses whether it is
// paired with doSmoothScroll or doSmoothHScroll.
void RavixSingleShotScrollWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doSmoothScroll(qreal)), manager,
                 vertical_ ? SIGNAL(doSmoothScroll(qreal)) : SIGNAL(doSmoothHScroll(qreal)));
  RavixActionWidget::connectToToolbar(manager);
}
// Emits the sign-adjusted value_, not the lines passed to the constructor.
void RavixSingleShotScrollWidget::select() { emit doSmoothScroll(value_); }

namespace {

// The object-name tail of an open-URL button: the rightmost k characters, k being the index of
// the first "/" (else of the first "\"); the whole text when it has neither.
QString urlTail(const QString& url) {
  // For "bin/tool" the first "/" is at index 3, so the tail is the last three characters, "ool". A
  // leading "/" gives index 0 and an empty tail.
  qsizetype k = url.indexOf(QLatin1Char('/'));
  if (k < 0) k = url.indexOf(QLatin1Char('\\'));
  return k < 0 ? url : url.right(k);
}

}  // namespace

RavixOpenUrlWidget::RavixOpenUrlWidget(const QString& url, bool is64, const QString& iconPath,
                                       QWidget* parent)
    : RavixActionWidget(iconPath, parent), url_(url), is64_(is64) {
  // Only the object name uses the tail; select sends the full url_.
  setObjectName(QStringLiteral("Open_Url ") + urlTail(url_));
  setToolTip(tr("Open URL"));
  setWhatsThis(tr("This launches a specific program or URL."));
}
void RavixOpenUrlWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(launchExe(bool, QString)), manager, SIGNAL(launchExe(bool, QString)));
  RavixActionWidget::connectToToolbar(manager);
}
// Sends both values kept from construction, the is64 flag first.
void RavixOpenUrlWidget::select() { emit launchExe(is64_, url_); }

RavixResizeActionWidget::RavixResizeActionWidget(const QString& iconPath, QWidget* parent,
                                                 Qt::Alignment alignment,
                                                 const QString& alignmentName)
    : RavixActionWidget(iconPath, parent), alignment_(alignment) {
  setObjectName(QStringLiteral("Resize to ") + alignmentName);
  // Only "left", "center" and "right" set a tooltip and help text; any other name leaves both as
  // the base class sets them, though it still goes into the object name.
  if (alignmentName == QLatin1String("left")) {
    setToolTip(tr("Resize Active Window Left"));
    setWhatsThis(tr("This maximizes the window to the left side of the screen."));
  } else if (alignmentName == QLatin1String("center")) {
    setToolTip(tr("Resize Active Window Center"));
    setWhatsThis(tr("This resizes the window to two thirds the screen and centers the window."));
  } else if (alignmentName == QLatin1String("right")) {
    setToolTip(tr("Resize Active Window Right"));
    setWhatsThis(tr("This maximizes the window to the right side of the screen."));
  }
}
void RavixResizeActionWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doResizeForegroundWindow(Qt::Alignment)), manager,
                 SIGNAL(doResizeForegroundWindow(Qt::Alignment)));
  RavixActionWidget::connectToToolbar(manager);
}
// Sends the alignment kept from construction, so the same button always asks for the same side.
void RavixResizeActionWidget::select() { emit doResizeForegroundWindow(alignment_); }

RavixDummyWidget::RavixDummyWidget(const QString& name, const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  setObjectName(name);
  setToolTip(tr("Unknown Button"));
  setWhatsThis(tr("This button is coming soon."));
  // Built after setObjectName, so the name is in it: a button named "Zoom" gives "The Zoom button
  // is coming soon."
  message_ = QStringLiteral("The ") + objectName() + QStringLiteral(" button is coming soon.");
}
void RavixDummyWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(message(QString)), manager, SIGNAL(message(QString)));
  RavixActionWidget::connectToToolbar(manager);
}
// Sends the text built in the constructor; a later change of object name does not alter it.
void RavixDummyWidget::select() { emit message(message_); }

}  // namespace ravix
