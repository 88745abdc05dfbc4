// The front end's controller and settings window. The program builds exactly one Hub per pass of
// its restart loop (after the tracker check), keeps it in theHub, and deletes it after the event
// loop; everything else of the front end is created by the Hub or by what it creates.
//
// The constructor builds in a fixed order: window set-up, the profile check, the desktop
// geometry, the gaze-filter modes, the foreground-check timers, the device (through the hook
// thread), the device check, the splash, the tip pages, the settings, and the Hub's remaining
// timers. It ends early with exitRequested() set when there is neither a device nor a running
// tracker, or when no tip pages are found; showToolbar() then returns false and the pass ends.
//
// The hook thread's events reach handleHook (queued, on the GUI thread), which runs the Hub's own
// share of them (straight-line drags, zoom clicks, the scrolling target, the zoom lock) and
// forwards them to the views through the passOnHook signals. The toolbars' requests come back
// through the action-queue, key and click-method slots, which fill the hook library's queues.
// init_connections makes the Hub's wiring once, init_sceneAnimations the settings-tab slides.
//
// The parts that are built with the toolbars, the views and the Hub's commands appear here as
// named seams (each marked "Seam:"), the least that lets the Hub start, show and close.
//
// Threads: GUI thread only. The device thread's frame loop runs on its own thread; the Hub calls
// the device thread's methods directly.
#pragma once

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "CSplashScreen.h"
#include "CalibrationExtrasDialog.h"
#include "DesktopGrab.h"
#include "GestureOrigin.h"
#include "HakmarThread.h"
#include "HotKeyResolver.h"
#include "HubNotices.h"
#include "HubSettings.h"
#include "MenuGazeHold.h"
#include "ProfileFolders.h"
#include "ProfilesDialog.h"
#include "RestartSplashScreen.h"
#include "Sondrel2Thread.h"
#include "ToolbarManager.h"
#include "TrayMenu.h"
#include "UserNotices.h"
#include "platform/x11/WindowId.h"
#include "platform/x11/X11Display.h"

class QDockWidget;
class QGraphicsScene;
class QGraphicsView;
class QState;
class QStateMachine;

namespace platform {
class CursorHiding;
}

namespace ravix {

class About;
class CursorRestoreProgram;
class HotSpot;
class IniEditor;

class HubCap;
class HubMainTab;
class RavixHideHubWidget;
class RavixShowMenuWidget;
class SettingsWidget;
class ProgramSound;
class RavixWidget;
class LiveViewWidget;
class RavixMessageWidget;
class ScrollWidget;
class SmoothScroll;
class TipWidget;
class PausedNotice;
class VisualIndicator;
class ZoomWidget;
class ZuntCal;

// The place of the toolbars: one of four, 0 to 3, that the move-toolbar button steps through.
enum ToolbarPosition : int {};
inline constexpr int kToolbarPositionCount = 4;

// The settings window's four tabs, in the order the settings window places them.
enum class SettingsTab { Toolbar, Mouse, Calibration, EyeTracker };
inline constexpr int kSettingsTabCount = 4;

class Hub : public QMainWindow {
  Q_OBJECT
  // The point of the settings scene shown at the centre of the settings view.
  Q_PROPERTY(QPoint scenePos READ scenePos WRITE setScenePos)

 public:
  // A profile file with fewer keys than this is taken as missing: defaults are restored.
  static constexpr int kMinimumProfileKeys = 90;
  // Intervals of the Hub's timers.
  static constexpr int kIndicatorHideMs = 500;
  static constexpr int kZoomUpdateMs = 50;
  static constexpr int kHubTimerMs = 250;
  static constexpr int kSettingsTabSlideMs = 750;
  // Modifier releases are followed by this pause, so the last release lands before what
  // follows the key macro.
  static constexpr int kModifierReleasePauseMs = 100;
  // The Eye Tracker tab's cell of the stability editor of the gaze-filter mode in force.
  static constexpr int kStabilityEditorRow = 0;
  static constexpr int kStabilityEditorColumn = 2;

  Hub();
  ~Hub() override;

  // Continues the start once the Hub is built: false when the Hub asked to exit (the pass then
  // ends without an event loop); otherwise shows the front end and returns true.
  bool showToolbar();

  bool exitRequested() const { return exitRequested_; }
  bool restartRequested() const { return restart_; }
  // The Hub has been closed: the pass ends with closeExitCode().
  bool isClosing() const { return closing_; }
  // showToolbar has run to its end: the toolbars and hot spots are out, the pass is running.
  bool isStarted() const { return started_; }
  // How the close ended (HubExit.cpp): 12 (restart) when a restart was asked for and the close
  // finished in order, ExitIncomplete when a step failed (the hook thread did not stop in time,
  // the settings were not written, an exception), else 0. Before the close: 12 or 0 as asked.
  int closeExitCode() const;
  // A request from outside to end (SIGTERM, SIGINT): closes the Hub as Exit does, but the close
  // shows no message that waits for the person (the session may be ending). A request while the
  // close already runs dismisses a message box the close waits on, and runs nothing again.
  void requestEnd();
  // The end when the display went away (the session ended, the X server was killed), run on the
  // GUI thread from inside the exit with which the display's loss ends the process: saves what
  // the close saves, stops the hook thread and lets the cursor-restore program go, without the
  // event loop or a window. False when a step did not finish in order (logged).
  bool endWithoutDisplay();
  // The hook thread did not stop within its time limit: the Hub let go of it (it cannot be
  // deleted while it runs), and the program must end without tearing down what it may still use.
  bool hookThreadAbandoned() const { return hookThreadAbandoned_; }
  bool defaultsRestored() const { return restoreDefaults_; }
  // The hook thread and its device thread (null before the device step).
  HakmarThread* hookThread() const { return hooks_.get(); }
  Sondrel2Thread* deviceThread() const { return hooks_ ? hooks_->deviceThread() : nullptr; }
  bool eyeTrackerStarted() const { return hooks_ && hooks_->eyeTrackerStarted(); }
  // The tips and overview panels (null when the Hub ended its construction before them).
  TipWidget* tipsPanel() const { return tipsPanel_.get(); }
  TipWidget* overviewPanel() const { return overviewPanel_.get(); }
  PausedNotice* pausedNotice() const { return pausedNotice_.get(); }
  // The calibration screen (null when the Hub ended its construction before it).
  ZuntCal* calibrationScreen() const { return zuntCal_.get(); }
  // The toolbars (null when the Hub ended its construction before them).
  ToolbarManager* toolbarManager() const { return toolbars_.get(); }
  // The hot keys of the profile (null before showToolbar).
  HotKeyResolver* hotKeys() const { return hotKeys_; }
  bool isAsleep() const { return asleep_; }
  // The person paused eye tracking (doTogglePausePlay), and a calibration or calibration update
  // runs (from its launch to handleEndOfCalibration).
  bool isEyeTrackingPaused() const { return eyeTrackingPaused_; }
  bool isCalibrationRunning() const { return calibrationRunning_; }

  // The splash windows of the start (null once showToolbar has run).
  CSplashScreen* startupSplash() const { return startupSplash_.get(); }
  RestartSplashScreen* restartSplash() const { return restartSplash_.get(); }

  // The current profile's name (empty before the first readSettings) and the Hub's copies of
  // its own keys as the last readSettings read them.
  QString currentProfile() const { return currentProfile_; }
  const HubSettings& settings() const { return settings_; }
  // The settings tabs' size (M) and the screen the hub window was last laid out on.
  int tabSize() const { return screenLayout_.tabSize; }

  QStringList tipPages() const { return tipPages_; }
  QStringList overviewPages() const { return overviewPages_; }
  QString docFolder() const { return docFolder_; }

  // The desktop (the ScreenId screen) and virtual-desktop rectangles.
  QRect desktopRect() const { return desktopRect_; }
  QRect virtualDesktopRect() const { return virtualDesktopRect_; }

  // The Hub's timers, for the parts that start and connect them.
  QTimer& calibrationForegroundTimer() { return calibrationForegroundTimer_; }
  QTimer& clickForegroundTimer() { return clickForegroundTimer_; }
  QTimer& indicatorHideTimer() { return indicatorHideTimer_; }
  QTimer& zoomUpdateTimer() { return zoomUpdateTimer_; }
  bool hubTimerRunning() const { return hubTimerId_ != 0; }

  // Zoom lock (a locked zoom-click button): every click is preceded by a zoom.
  bool isZoomLocked() const { return zoomLock_; }
  bool isZoomActive() const { return zoomActive_; }
  // The magnifier of the zoom click (null before its start-up step) and the area the open or
  // last zoom magnified.
  ZoomWidget* zoomWidget() const { return zoomWidget_.get(); }
  // The message banner over the desktop rectangle (null when the Hub ended before building it).
  RavixMessageWidget* messageBanner() const { return messageBanner_.get(); }
  QRect zoomOriginRect() const { return zoomOrigin_; }
  // Where the next straight-line drag starts, and whether its end waits for the zoom to close.
  QPoint dragStartPoint() const { return sldStart_; }
  bool isDragHeldForZoom() const { return dragHeldForZoom_; }
  QPoint scrollTargetPoint() const { return scrollTargetPoint_; }
  // The gaze scrolling overlay (null when the Hub ended before building it) and the button
  // scrolling (created on the first button scroll).
  ScrollWidget* scrollWidget() const { return scrollWidget_.get(); }
  SmoothScroll* smoothScroll() const { return smoothScroll_; }
  // The last point of a mouse click, where scrolling puts the cursor back.
  QPoint savedCursorPoint() const { return savedCursorPoint_; }
  // The dwell and click indicator (null when the Hub ended before building it), and the sound
  // of a double click (null until the first one that plays it).
  VisualIndicator* visualIndicator() const { return visualIndicator_.get(); }
  const ProgramSound* doubleClickSoundPlayer() const { return doubleClickSoundPlayer_.get(); }

  QPoint scenePos() const { return scenePos_; }
  void setScenePos(QPoint pos);
  // Where the settings window placed a tab in the settings scene (its builder calls this before
  // the state machine is built; a later call moves that tab's state to the new centre).
  void placeSettingsTab(SettingsTab tab, QRect geometry);
  // Starts the settings-tab slides; the Mouse tab shows first. Run by showToolbar.
  void startSettingsTabs();

  // ---- The settings window (HubSettingsWindow.cpp) ----
  // The tab of `tab` and its cap (null before the settings window is built, and when the Hub
  // ended its construction before it).
  HubMainTab* settingsTab(SettingsTab tab) const;
  HubCap* tabCap(SettingsTab tab) const;
  // The view that shows the tabs (the Hub's central widget), the cap strip and its close button.
  QGraphicsView* settingsView() const { return settingsView_; }
  QDockWidget* capStrip() const { return capStrip_; }
  RavixHideHubWidget* hideHubButton() const { return hideHubButton_; }
  // The menu button beside the close button: only where the desktop has no tray (null else).
  RavixShowMenuWidget* showMenuButton() const { return showMenuButton_; }
  // Every setting editor, in the order it was connected.
  const QList<SettingsWidget*>& settingsWidgets() const { return settingsWidgets_; }
  // The names of the editors the settings window hides until hidden settings are shown.
  QStringList hiddenSettingNames() const { return hiddenSettings_; }
  bool hiddenSettingsShown() const { return hiddenSettingsShown_; }

  // ---- Cursor hiding (HubCursor.cpp) ----
  // Whether the cursor is visible as far as the Hub's hiding goes, and whether the foreground
  // program (hide_cursor_on_exes) hid it.
  bool isCursorVisible() const { return cursorVisible_; }
  bool isCursorHiddenForProgram() const { return hiddenForProgram_; }
  // Quellor as the first change of the cursor started it (null before).
  CursorRestoreProgram* cursorRestoreProgram() const { return cursorRestore_.get(); }
  // Wires `editor` to the Hub and to `tab`: hook events (through the tab, in its coordinates),
  // opening and closing, the refresh after any editor's change, and the tab's activation. With
  // `addToLayout` the editor takes the tab's next grid cell; without, it stays hidden and
  // inactive (the Hub owns it) and only refreshes, until HubMainTab::placeSettingsWidget puts it
  // into a cell. The editor joins settingsWidgets().
  void connectSettingsWidget(SettingsWidget* editor, HubMainTab* tab, bool addToLayout);
  // "hidden_settings.txt" of the layout folder: the names of the editors to hide.
  static QStringList readHiddenSettingsList();

  // ---- Inspection of the foreground window (the foreground check) ----
  // True for no window, the desktop, a panel, and the front end's own windows: nothing a window
  // command may act on.
  bool isDesktopForeground(platform::WindowId window);
  // True for a window of the front end's own process.
  bool isOwnWindow(platform::WindowId window);
  // The window's largest icon as a picture (premultiplied alpha); a null picture when it has none.
  QPixmap windowIcon(platform::WindowId window);
  // The file name of the window's program; "sys_window" for a window that names no process,
  // "restricted" for a process whose executable cannot be read.
  QString foregroundProcessName(platform::WindowId window);
  // Full-screen start screens and their apps have no counterpart on this desktop: always false.
  bool isImmersiveWindow(platform::WindowId window) const;
  bool isStartScreen(platform::WindowId window) const;
  // The toolbar position as setToolbarPosition and doMoveToolbar left it.
  int toolbarPosition() const { return settings_.toolbarPosition; }

  // lower + (value clamped to lower..upper − lower) × (outUpper − outLower) / (upper − lower).
  static double linearMap(double lower, double value, double upper, double outLower,
                          double outUpper);

  // The locale's two-letter name: the profile's `locale` when present, else the system's; "en"
  // for a locale that names no language (C, POSIX).
  static QString localeName();

  // ---- Windows, dialogs and start-up messages (HubWindows.cpp) ----
  // The names of the profiles: the folders in the profiles folder.
  static QStringList getProfileNames();
  // Registers a global hot key with the hook library; true when it was registered.
  bool addGlobalHotKey(int modifiers, VKeyCode key);
  // A step of the close: shown on the restart splash while restarting, and logged.
  void exitProgress(const QString& text);
  // How the Hub opens files, folders and addresses (the log, the help pages, the profiles
  // folder); QDesktopServices::openUrl unless a test gives its own.
  using UrlOpener = std::function<bool(const QUrl& url)>;
  void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

  // ---- Help pages (HubHelpPages.cpp) ----
  // Write the settings page and the toolbar page of the locale's language into the help folder
  // (HelpPageWriter.h); a page that cannot be written is told to the person and the other one
  // is still written. The program's start calls them in this order for "html" or "-html".
  void generateSettingsDocs();
  void generateToolbarDocs();

  // ---- The INI editor and the About box (HubIniAndAbout.cpp) ----
  // The About box (null when the Hub ended its construction before it) and the INI editor (null
  // until first shown).
  About* aboutBox() const { return about_.get(); }
  IniEditor* iniEditor() const { return iniEditor_.get(); }

  // ---- Profiles (HubProfiles.cpp) ----
  // The tray's Profiles menu (null until the first updateProfilesMenu): one checkable entry per
  // profile, then "New Profile" and, with at least one profile, "Manage Profiles".
  QMenu* profilesMenu() const { return profilesMenu_.get(); }
  // The create-profile and delete-profile dialogs (null until first shown).
  ProfilesDialog* createProfileDialog() const { return createProfileDialog_.get(); }
  ProfilesDialog* deleteProfileDialog() const { return deleteProfileDialog_.get(); }
  // The calibration extras dialog (null until first shown).
  CalibrationExtrasDialog* calibrationExtrasDialog() const { return calibrationExtras_.get(); }

  // ---- The tray icon and its menu (HubTray.cpp) ----
  // The icon, its menu and the menu's actions (null until init_sysTray, and when the Hub ended
  // its construction before it). Where the desktop has no tray the menu is still built; it pops
  // up by showTrayPopUp and a relaunch.
  QSystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
  QMenu* trayMenu() const { return trayMenu_.get(); }
  const TrayActions& trayActions() const { return trayActions_; }
  // The icon's picture: tracking, eye tracking paused, or the front end ending.
  void setTrayPicture(TrayPicture picture);
  // Removes a profile's folder with everything in it, never following a link (ProfileFolders);
  // a failure is logged with the entry that stopped it.
  static FolderRemoval removeProfileFolder(const QString& path);

  // ---- Single instance and relaunch (HubRelaunch.cpp) ----
  // Listens on the local server of this user and run (SingleInstance.h) for later starts, each
  // of which runs handleProgramLaunch; a socket left behind by a dead copy is removed first, so
  // call it only while this process holds the instance lock. Once; a server that cannot listen
  // is logged ("unable to listen on named pipe") and later starts then go unheard.
  void listenForLaunches();
  // The local server (null before listenForLaunches) and the timer that ends a relaunch's
  // longer auto-hide time (null before the first relaunch that found the pause/play button).
  QLocalServer* launchServer() const { return launchServer_.get(); }
  QTimer* relaunchRevertTimer() const { return relaunchRevertTimer_.get(); }

 signals:
  void doReadSettings();
  void startWaitForClickTimer();
  void processChanged(QString name, bool immersive);
  // handleHook's forwarding: the action of every event, and the event for the views.
  void sendActionHook(Hakmar_Action action);
  void passOnHookToZoomWidget(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                              Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void passOnHookToScrollWidget(QPoint pos, qreal progress, Hakmar_Event eventType,
                                VKeyCode keyCode, Hakmar_Action action, Hakmar_Source source,
                                Hakmar_Flags flags);
  void passOnHookUnMapped(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                          Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void passOnHookFromHub(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                         Hakmar_Action action, Hakmar_Source source);
  void passOnHookToAboutWidget(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                               Hakmar_Action action, Hakmar_Source source);
  // releaseModifierKeys has released what the key macro held.
  void finishedKeyboardMacro();
  // The magnifier repaints every 50 ms between these two.
  void startZoomWidgetUpdating();
  void endZoomWidgetUpdate();
  void restoreLeftClickState();
  // A calibration starts (true: the hot spots hide) or has ended (false: they show again).
  void calibrationActive(bool active);
  void storeLeftClickState();
  // Slide the settings window to a tab.
  void switchToToolbarTab();
  void switchToMouseTab();
  void switchToCalibrationTab();
  void switchToEyeTrackerTab();
  // The Hub's window is about to show: every setting editor re-reads its value.
  void updateGuiSettings();

 public slots:
  // One event of the hook library, from the hook thread (queued). Runs the Hub's share of it and
  // forwards it; nothing runs once the Hub is closing.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);

  // ---- Action queues (the toolbars' requests) ----
  // With flush, queue 1 is emptied first; with the zoom lock on, a flushed queue 1 gets the
  // zoom in front again.
  void handleEnqueueAction(int queueIndex, Hakmar_Action action, bool flush);
  void handleEnqueueAction(int queueIndex, Hakmar_Action action);
  void handleSetPrimaryAction(Hakmar_Action action);
  void handleSetPrimaryActions(Hakmar_Action first, Hakmar_Action second);
  // Without a "Left Click" button DO_LEFT_CLICK becomes queue 1's default again; with one,
  // queue 1 has no default until the person chooses a click button.
  void handleRestorePrimaryAction();
  // Binds the space bar (or `key`) to queue 1, or unbinds it; written to the profile.
  void doSetVKey(bool enabled);
  void doSetVKey(bool enabled, VKeyCode key);
  // Binds the space bar to queue 1 or unbinds it as the profile already says: nothing written.
  void applySpacebarClick(bool enabled);
  // Press the toolbar button of that name, as a dwell on it would (hot keys).
  void enqueueRightClick();
  void enqueueFreeDragClick();
  void enqueueStraightDragClick();
  void toggleShift();
  void toggleCtrl();
  void doCtrl(bool down);
  void doShift(bool down);
  // Releases Shift, Ctrl, Alt and Windows, in this order, where the last key action sent for
  // them was a press; then emits finishedKeyboardMacro(). Without a hook thread nothing happens.
  void releaseModifierKeys();
  // The click method: 12 blink, 20 dwell, 0 none; any other value changes no setting.
  void doSwitchTo(Hakmar_Event method);
  void toggleBlink();
  void toggleDwellOrBlink();
  // Writes enable_auto_click from the "Left Click" button's lock; false when the profile could
  // not be written (logged and reported), true otherwise (also when there is no such button).
  bool writeSettings();
  // A locked zoom-click button: a zoom precedes every click until unlocked.
  void lockZoomClick(bool lock);
  // Runs the straight-line drag whose end waited for the zoom to close; once, however often the
  // zoom reports its close, and never once the Hub is closing.
  void finishStraightLineDrag();

  // ---- Window, key-stroke and program-launch commands (on the active window) ----
  // Minimises the active window. Scrolling stops first.
  void doMinimizeForegroundWindow();
  // Maximises the active window, or restores it when it is minimised, maximised or of fixed size.
  // With no program's window in front (the desktop, or none, as after a minimise), it restores
  // the window this command minimised last, if it is still minimised: a person without a mouse
  // or a taskbar would otherwise never get it back.
  void doMaximizeForegroundWindow();
  // Asks the active window to close; never the desktop, a panel or the front end's own window.
  // Scrolling stops first.
  void doExitForegroundWindow();
  // Restores the active window and, when it is resizable, moves its frame to the region of the
  // desktop that `alignment` names, clear of the panel (arrangeWindow).
  void doResizeForegroundWindow(Qt::Alignment alignment);
  // The next toolbar position: one on, 0 after 3.
  void doMoveToolbar();
  void setToolbarPosition(ToolbarPosition position);
  // Types a key macro through the hook library (keyMacroSteps): held modifiers are released and
  // scrolling stops first; each chord is held for 100 ms, blocking the GUI thread. Unknown key
  // names are skipped.
  void performKeyStrokes(QString command);
  // Fixed key macros: switch application ("Alt+Tab"), copy ("Ctrl+C"), paste ("Ctrl+V").
  void doCtrlAltTab();
  void doCopy();
  void doPaste();
  // Shows the desktop through the window manager (the "Win+D" keys without one that can).
  void doShowDesktop();
  // Opens the person's home folder in the file browser.
  void doOSExplore();
  // Starts a program (without a shell) or opens an address or a file (ProgramLauncher); a program
  // that cannot be started is told to the person. `is64` has no meaning on this system.
  void launchExe(bool is64, QString url);
  // Shows the on-screen keyboard (the program of `Hub/on_screen_keyboard`) when it is minimised,
  // minimises it when it is shown, and starts it when it does not run.
  void doToggleOSK();
  // Opens the feedback page.
  void doFeedback();
  void doShowOtherWindows();
  void doHideOtherWindows();
  // Repaints the desktop window when `Toolbar/redraw_desktop_on_resize` is on.
  void redrawDesktopWindow();
  // ---- Zoom click and straight-line drag ----
  // The zoom button: the next click opens a zoom, and the action the button's selection took
  // from queue 1 is what happens inside it.
  void triggerZoomClick();
  // Opens the magnifier over 15 % of the screen around `zoomCenter` (a point on no screen
  // zooms on the nearest one); the picture goes beside the area, or to the ScreenId screen when
  // that is another one. A zoom still open ends at once first.
  void doZoomClick(QPoint zoomCenter);
  // The magnifier's verdict on a click: inside the picture (finish) or outside (escape). Each
  // ends the open zoom once; a finish is ignored while the Hub closes.
  void finishZoomClick();
  void escapeZoomClick();
  // Hot key: escapes an open zoom, or opens one at the cursor.
  void toggleZoom();
  // Repaints the magnifier (the 50 ms timer while a zoom is open).
  void doUpdateZoom();
  // The drag button: queue 1 gets the drag's start and end points.
  void doStraightDragClick();

  // Sets the restart flag and closes the Hub; the pass ends with exit code 12.
  void doRestart();
  void startupDebug(const QString& text);
  // The foreground-window watch: a new foreground window names its program to the toolbars
  // (processChanged, trimmed and in lower case).
  void updateToolbar();
  // Writes the stability of the gaze-filter mode in force as the device's filter value, and
  // shows that mode's stability editor on the Eye Tracker tab.
  void checkMovementMethodSetting();
  void doApplyIni();
  // Hides (true) or shows (false) the whole cursor, with the hook library keeping it hidden too
  // and the toolbars' toggle showing the state; a request for the state it is in is logged
  // ("ignoring doHideCursor") and changes nothing. The first change starts Quellor (missing, it
  // is logged). After a show the cursor is as it was before the first hide.
  void doHideCursor(bool hide);
  // Hides a visible cursor, shows a hidden one (the hot key's and the toggle's way).
  void toggleHideCursor();
  // Shows (true) or hides the hidden setting editors; the cap of the tab in view lays it out.
  void doShowHiddenSettings(bool show);
  void readSettings();
  // Returns the current profile to its defaults: its settings file then holds only the
  // organisation-wide file's site-wide defaults, and readSettings and the readers it refreshes
  // write their own defaults back. The profile's folder and calibration stay; scrolling stops
  // first; nothing happens while the Hub closes.
  void doRestoreDefaults();
  // The settings button: shows the Hub's window (its editors refreshed first) when it is
  // hidden, hides it when it is shown.
  void showHub();
  // ---- Windows and dialogs (HubWindows.cpp) ----
  void doAbout();
  void doIniAction();
  void doShowCalibrationExtras();
  // The extras dialog's confirmed "Delete calibration data": the current profile's calibration
  // files go (CalibrationFiles), and the person is told what was deleted and that the
  // calibration in use stays until a restart or a new calibration.
  void deleteCalibrationData();
  void on_new_profile();
  // ---- Profiles (HubProfiles.cpp) ----
  // Switches to the profile `name` (switchTo), making it when it does not exist, or deletes it
  // with its calibration. A new profile takes over the click method, the gaze filter, the eye
  // radii and the layout file of the profile in use (NewProfileSettings). The profile in use, and
  // a name that is not one folder inside the profiles folder, change nothing (a refused name is
  // told to the person).
  void changeProfile(QString name, bool switchTo);
  // The create dialog accepted: its name, or the next free default name when it is empty.
  void create_profile();
  // The delete dialog accepted: deletes the chosen profile, or says that nothing changed.
  void delete_profile();
  // Shows the delete dialog with the list of profiles (the other dialogs close).
  void on_delete_profile();
  // Rebuilds the Profiles menu and the delete dialog's list from the profile folders.
  void updateProfilesMenu();
  // Opens the profiles folder in the file browser.
  void on_manage_profiles();
  // Opens the log file.
  void doOpenLogAction();
  // Opens the help pages: the language's index.html, else the help folder's own.
  void doShowDocsAction();
  // The tips check box: remembered system-wide; checked shows the tips panel.
  void doShowTips(bool checked);
  // Hides the tips panel and shows the live view when it is hidden, hides it when it is shown.
  void doLiveViewShow();
  void handleDisplayMessage(QString message);
  // A new toolbar layout was built: its hot spots get the calibration screen again.
  void handleXmlChange();
  // Ends the longer auto-hide time of a second launch: the toolbars take Toolbar/autoHideTime
  // again. Nothing while closing, or when no toolbar has the pause button.
  void handleRevertAutoHideSetting();
  // The person started the front end again: the hot spot of the pause/play button opens its
  // toolbar, the toolbars hide after Hub/auto_hide_time_on_relaunch until 0.95 of that time has
  // passed after the last relaunch, the cursor goes to the hot spot's centre, which is fed to
  // handleHook as a synthetic event; then, with Hub/show_sys_tray_menu_on_relaunch, the tray
  // menu pops up (also without that hot spot). Nothing while closing.
  void handleProgramLaunch();
  // Asks the person whether to end the front end (OK closes the Hub, Cancel leaves it running).
  void promptExitRavix();
  void showTrayPopUp();
  // The settings window's menu button: hides the settings window and pops the tray menu up, its
  // entry under the gaze held until the gaze has left it (the menu's Settings brings the window
  // back).
  void showMenuInsteadOfHub();
  // A click or double click on the tray icon pops its menu up.
  void handleSystemTray(QSystemTrayIcon::ActivationReason reason);
  // The folder that holds the profile folders.
  QString getPathToProfiles();
  // ---- Pause, calibration launch and power (HubPause.cpp) ----
  // Pauses eye tracking (only a gaze into the outside part of the pause button's hot spot, or
  // a further call, resumes it) or resumes it; then the pause buttons show the real state.
  void doTogglePausePlay();
  // Resumes eye tracking when the person paused it; otherwise only stops scrolling. The hook
  // thread's togglePlayPause() comes here: it is said on every event while the gaze stays in the
  // resume rectangle, and only its first saying may resume.
  void resumeEyeTracking();
  // Shows the calibration screen and starts a full calibration: the toolbars go, the hot spots
  // hide (calibrationActive(true)). Nothing happens while a calibration runs.
  void doZuntCal();
  // The one-point calibration update; refused with a message on an uncalibrated device, and
  // while a calibration runs.
  void doSingleCal();
  // The calibration screen closed: the first toolbar opens, the hot spots show again
  // (calibrationActive(false)) and the left-click lock is as before the calibration.
  void handleEndOfCalibration();
  // Power suspend: the hooks stop (the hook thread runs on) and the device stops; once only,
  // however often it is said. Resume: the hooks start again, and the device when it is not
  // running; eye tracking is paused or running as the person had it. Both are ignored while the
  // Hub closes; the hot keys "sleep_ravix" and "wake_up_ravix" reach them too.
  void handlePowerSleep();
  void handlePowerResume();
  // Resume when asleep, else suspend; a call while the previous one still runs is ignored.
  void toggleSleepRavix();
  // The computer is about to sleep (true) or has woken up (false), as the application object
  // hears it. A wake-up after a sleep that found the front end already put to sleep by hand
  // leaves it asleep; a sleep or a wake-up said twice acts once.
  void handleSystemSleep(bool suspending);
  // Stops the hook thread and waits for it, at most Hub/hook_thread_stop_time (the end of the
  // front end; the close's step "9" does it first).
  void on_aboutToClose();

  // ---- Scrolling (HubScrolling.cpp) ----
  // Gaze scrolling: startScrolling, startHScrolling and startAllScrolling switch vertical
  // scrolling on; the toggles switch their directions off in their own mode, else on.
  void startScrolling();
  void startHScrolling();
  void startAllScrolling();
  void toggleScrolling();
  void toggleHScrolling();
  void toggleAllScrolling();
  // Only log: the scrolling toggles switch the overlay themselves.
  void doScroll(bool on);
  void doHScroll(bool on);
  // The next click chooses the scrolling target (queue 1 gets DO_CUSTOM_ACTION_3); a shown
  // overlay hides meanwhile and comes back with the target.
  void doSetScrollingTarget();
  void toggleScrollWithTarget();
  // Looking at a hot spot ends gaze scrolling, unless left clicks are locked.
  void handleHotSpotHover(HotSpot* hotSpot);
  // Button scrolling by `lines` (positive up or right; Scrolling/lines_to_jump, when above 0,
  // replaces the amount and keeps the sign): SmoothScroll, performed through the hook thread.
  void doSmoothScroll(qreal lines);
  void doSmoothHScroll(qreal lines);
  void doScrollUp();
  void doScrollDown();
  void doScrollLeft();
  void doScrollRight();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

  // The toolbar button of that object name (ToolbarManager::findWidget), or null.
  virtual RavixWidget* findToolbarButton(const QString& name) const;
  // The live view; null while it does not exist.
  virtual QWidget* liveView() const;
  // A balloon message of the tray icon for 10 s.
  virtual void showTrayMessage(const QString& title, const QString& text,
                               QSystemTrayIcon::MessageIcon icon);
  // Set by the zoom click while the magnifier is open.
  bool zoomActive_ = false;

 private:
  void init_connections();
  // The tray icon, its menu and actions, the hidden entries and the actions' wiring; last, the
  // local server for later starts (listenForLaunches).
  void init_sysTray();
  // A completed gesture over an entry of the shown tray menu triggers it; false when the event
  // lies outside the shown menu (HubTray.cpp).
  bool handleTrayMenuHook(QPoint pos, qreal progress, Hakmar_Action action);
  // Takes every pending connection of the local server (HubRelaunch.cpp); each counts as a
  // launch only once it carries the second copy's message (readLaunchMessage).
  void takeLaunches();
  // Reads a connection's first bytes: the second copy's message (kLaunchMessage) runs
  // handleProgramLaunch, once a connection; anything else is logged and the connection closed.
  void readLaunchMessage(QLocalSocket* socket);
  // ---- The close (HubExit.cpp) ----
  // What went wrong while closing; empty when the close finished in order.
  struct ExitFailures {
    QStringList reasons;
  };
  // The numbered steps of the close, in order; they may throw.
  void runExitSteps(ExitFailures& failures);
  void hideWindowsForExit();
  void tellNoEyeTracker();
  void releaseWindowsForExit(ExitFailures& failures);
  // Writes the scrolling target to Scrolling/parking_space when a button scroll ran and the
  // target differs from what is stored; false when the write failed.
  bool saveParkingSpace();
  // Asks the hook thread to stop and waits at most the time limit; false when it still runs
  // (it is then let go of, never deleted while it runs). True when there is none or it stopped.
  bool stopHookThread();
  // The About box with the device's lines, its wiring, and the INI editor (HubIniAndAbout.cpp).
  void createAboutBox();
  void connectAboutBox();
  void showAboutBox();
  void hideAboutBox();
  // Emits passOnHookToAboutWidget for an event inside the shown About box.
  void forwardHookToAboutBox(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                             Hakmar_Action action, Hakmar_Source source);
  // Makes the INI editor on first use, closes the other dialogs of the settings and shows it.
  void showIniEditor();
  void closeIniEditor();
  // The overview panel's calibration, calibration-update and live-view shortcuts (HubTips.cpp).
  void connectOverviewShortcuts();
  void connectCalibrationScreen();
  void init_sceneAnimations();
  // Builds the settings window once: the view, the tabs and their editors, the cap strip.
  void init_settingsGUI();
  void createCapStrip();
  // The strip a fifth of the tab size high; caps and the close button squares of that side.
  void layOutCapStrip(int tabSize);
  void addToolbarTabEditors(HubMainTab* tab);
  void addMouseTabEditors(HubMainTab* tab);
  // The editor of one of the hook library's times, from the library's information about it, on
  // the Mouse tab (HubHookTimeSettings.cpp).
  void addHookTimeSettings(QString hookName, QString iniKey);
  // The Calibration and the Eye Tracker tab's editors (HubTabEditors.cpp).
  void addCalibrationTabEditors(HubMainTab* tab);
  void addEyeTrackerTabEditors(HubMainTab* tab);
  // A SettingsWidget with the window's decoration (icon, tool tip, help), connected to `tab`.
  SettingsWidget* addSettingsEditor(HubMainTab* tab, const QStringList& options, int currentIndex,
                                    int defaultIndex, const char* title, const QString& iniKey,
                                    const QString& unitSuffix, const char* icon, const char* help);
  // The hidden-settings step: hides the listed editors and reports names that matched none.
  void hideListedSettings();
  // The tabs' places in the scene for the tab size M: side by side from (-M, 0).
  void placeSettingsTabs(int tabSize);
  // After a change of screen: the window, its tabs and caps at the new size; the Toolbar tab in
  // view.
  void layOutSettingsWindow();
  // handleHook's steps. False from handleHookAction: the zoom took the event, nothing follows.
  bool handleHookAction(QPoint& pos, Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags,
                        bool& indicatorSuppressed);
  void beginStraightLineDrag(QPoint pos, Hakmar_Flags flags, bool& indicatorSuppressed);
  void endStraightLineDrag(QPoint pos, Hakmar_Flags flags, bool& indicatorSuppressed);
  void setScrollingTarget(QPoint pos, Hakmar_Flags flags);
  // True when the event lies in the shown Profiles menu under the pointer: a completed gesture
  // on an entry hides the menu and triggers it, or switches to the profile it names.
  bool handleProfilesMenuHook(QPoint pos, qreal progress, Hakmar_Action action);
  // What a gaze gesture on the shown settings window acts on at `pos` (GestureOrigin): the editor
  // or tab cap there, else the window itself; null off the window.
  GazeTarget settingsWindowTargetAt(QPoint pos) const;
  // False: a tray menu took the event.
  bool forwardHook(QPoint& pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                   Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void showDwellIndicator(QPoint pos, qreal progress, Hakmar_Event eventType, Hakmar_Action action,
                          Hakmar_Flags flags);
  // The dwell ring goes: the gaze moved on or the dwell ended without a click.
  void endDwellIndicator();
  void showClickIndicator(QPoint pos, Hakmar_Event eventType, Hakmar_Action action,
                          Hakmar_Source source, Hakmar_Flags flags, bool indicatorSuppressed);
  void playDoubleClickSound();
  // The hook dispatch's zoom action: false (and logged) for a point on a toolbar's click-kind
  // button; otherwise opens a zoom at `pos` and answers whether one opened.
  bool attemptZoom(QPoint pos, Hakmar_Flags flags);
  enum class ZoomEnd { Finish, Escape, AtOnce };
  // Ends the open zoom (nothing when none is open): the repaint timer, the hook library's zoom
  // mode and the magnifier, with the animation `how` asks for.
  void endZoom(ZoomEnd how);
  // Switches a shown scroll overlay off (vertical, then horizontal) and hides it.
  void stopScrolling();
  // A calibration or update runs on the calibration screen (shown, or showing its failure view).
  bool calibrationScreenBusy() const;
  // The calibration screen is on the screen: it takes the person's gaze, so the toolbars and the
  // dwell ring keep out of its way.
  bool calibrationScreenShown() const;
  // Pauses all eye input in the hook thread, with the pause button's hot spot as the way back.
  void pauseEyeInput();
  // The pause buttons and the tray icon show whether the hook thread holds eye tracking paused.
  void showEyeTrackingState();
  void smoothScroll(double lines, Qt::Orientation axis);
  // The system's wheel lines a notch, asked once; never 0.
  int wheelScrollLines();
  // Where the cursor rests while scrolling, so the wheel turns the person's window: the
  // scrolling target (chosen by the person, or Scrolling/parking_space of an earlier run) when it
  // lies on that window, else the window's middle; without a window of the person's the target,
  // or the middle of the desktop.
  QPoint parkingPosition();
  void moveCursorToParkingPosition();
  // The ends of a button scroll: the axis's gaze wheel stops; eye tracking is restored as the
  // person had it and the cursor goes back where a mouse click left it.
  void handleSmoothScrollAxisFinished(Qt::Orientation axis);
  void handleSmoothScrollFinished();
  // The overlay hid: the gaze moves the cursor again, unless the person paused eye tracking.
  void handleScrollWidgetResumeEyeMoves();
  void createScrollWidget();
  // With a started device: the live view and its wiring (HubLiveView.cpp).
  void createLiveView();
  void connectScrollWidget();
  void pressToolbarButton(const QString& name, const char* label);
  // The window commands' target: the active window, or kNoWindow.
  platform::WindowId foregroundWindow();
  // The window's frame rectangle (the window manager's frame around it); empty when the window
  // is gone or names none.
  std::optional<QRect> windowFrame(platform::WindowId window);
  // The person's topmost window whose frame holds `pos` (the front end's own windows are looked
  // through); kNoWindow where the desktop, a panel or nothing lies there.
  platform::WindowId personWindowAt(QPoint pos);
  // The window gaze and button scrolling act on: the chosen one while it is on screen, else the
  // person's window in front.
  platform::WindowId scrollWindow();
  // The first panel (EWMH dock) on the desktop rectangle, by its frame; a null rectangle when
  // there is none.
  QRect panelRect();
  void restartForegroundCheck();
  // The foreground check's share of cursor hiding: a program in hide_cursor_on_exes (matched in
  // any letter case, with or without ".exe") hides a visible cursor; another program shows
  // again a cursor that a listed program hid, and only that one.
  void hideCursorForProgram(const QString& program);

  bool profileNeedsDefaults() const;
  // Builds the calibration extras dialog and its connections (HubCalibrationExtras.cpp).
  void createCalibrationExtras();
  // The start's form of the restore for a profile that needs defaults: the site-wide defaults it
  // lacks are added and every value it holds is kept (HubRestoreDefaults.cpp).
  void defaultsAtStart();
  void init_allDesktopGeo();
  // Opens a file, folder or address through the opener (setUrlOpener).
  bool openUrl(const QUrl& url);
  // showToolbar's last steps: the first window the person sees, and the firmware check.
  void showStartPanel();
  void checkFirmware();
  void startHookThread();
  void showSplash();
  // Has the person told of the settings files' troubles below as they come.
  void reportFailedSettingsWrites();
  // Has the Hub read its settings and hot keys again whenever the settings store takes another
  // program's profile while Ravix runs (HubSettingsTaken.cpp).
  void followSettingsTakenLater();
  void takeSettingsOfAnotherProgram(const QString& file);
  // Reads the profile's hot keys, registers them and has the hook thread's hot-key events
  // dispatched to them.
  void resolveHotKeys();
  // Tells the person, without a box to answer, of each settings file that could not be written
  // (once a file), was set aside for lines that are not settings, or had something in the way of
  // its lock, at the end of the start and whenever one comes later (HubWarnings.cpp).
  void tellSetAsideSettings();
  // Tells, without a box to answer, what the Hub's parts had to say while it was built; from
  // then on they show their boxes themselves (HubNotices; HubWarnings.cpp).
  void tellHeldNotices();
  void layOutOnScreen();
  void refreshAfterSettingsChange(bool screenChanged);
  // Puts the stability editor of `mode` into its cell of the Eye Tracker tab (nothing for a mode
  // without an editor, or before the tab exists).
  void showStabilityEditorOf(const QString& mode);

  HubNotices notices_;
  UrlOpener openUrl_;
  // The Hub's own connection to the X server, for its window commands (GUI thread).
  platform::X11Display display_;
  QSet<QString> settingsFilesReported_;
  // Loads the hook library and owns the device thread; runs from construction to the close.
  std::unique_ptr<HakmarThread> hooks_;
  HotKeyResolver* hotKeys_ = nullptr;  // child of the Hub
  // Reads the layout and owns the toolbars, hot spots and buttons; deleted before the hook thread.
  std::unique_ptr<ToolbarManager> toolbars_;
  // The window the foreground-window watch saw last (none before its first look).
  std::optional<platform::WindowId> lastForegroundWindow_;
  // The window doMinimizeForegroundWindow minimised last, for the way back.
  platform::WindowId lastMinimisedWindow_ = platform::kNoWindow;
  // The window the person works in: the last foreground window that is not one of the front
  // end's own; none while the desktop or a panel is in front. Gaze and button scrolling act on it,
  // so the front end's own windows never take the person's scrolling.
  platform::WindowId personWindow_ = platform::kNoWindow;
  // The window the person chose to scroll (a scrolling-target dwell on it): gaze and button
  // scrolling stay on it whatever comes to the front, until another is chosen or it leaves the
  // screen. None before a choice, or when the choice fell on no window of the person's.
  platform::WindowId chosenScrollWindow_ = platform::kNoWindow;

  bool exitRequested_ = false;
  bool closing_ = false;
  bool started_ = false;
  bool restart_ = false;
  // Set at the end of the close (closeExitCode).
  std::optional<int> exitCode_;
  bool endRequestedFromOutside_ = false;
  bool hookThreadAbandoned_ = false;
  bool restoreDefaults_ = false;
  bool asleep_ = false;
  bool eyeTrackingPaused_ = false;
  bool calibrationRunning_ = false;
  bool togglingSleep_ = false;
  // Between the computer's sleep and its wake-up; and whether that sleep found the front end
  // already asleep by the person's hand.
  bool systemSleeping_ = false;
  bool asleepBeforeSystemSleep_ = false;

  QStringList gazeFilterModes_{QStringLiteral("Smart"), QStringLiteral("Classic")};
  QMap<QString, int> gazeFilterCodes_{{QStringLiteral("Smart"), 5}, {QStringLiteral("Classic"), 2}};
  int defaultGazeFilterMode_ = 0;
  // What the profile being made takes over from the profile in use (NewProfileSettings); written
  // by readSettings once the new profile's folder was made, before anything reads it.
  QList<std::pair<QString, QVariant>> newProfileSettings_;

  QTimer calibrationForegroundTimer_;
  QTimer clickForegroundTimer_;
  QTimer indicatorHideTimer_;
  QTimer zoomUpdateTimer_;
  int hubTimerId_ = 0;

  std::unique_ptr<CSplashScreen> startupSplash_;
  std::unique_ptr<RestartSplashScreen> restartSplash_;

  int screenIndex_ = -1;
  QString currentProfile_;
  HubSettings settings_;
  HubScreenLayout screenLayout_;
  // Set until the end of the first readSettings: the other parts are not refreshed then.
  bool firstSettingsRead_ = true;
  QRect desktopRect_;
  QRect virtualDesktopRect_;
  QString docFolder_;
  QStringList tipPages_;
  QStringList overviewPages_;
  // The tips panel and the overview panel (windows of their own; null when the Hub ended its
  // construction before them).
  std::unique_ptr<TipWidget> tipsPanel_;
  std::unique_ptr<TipWidget> overviewPanel_;

  // The calibration screen over the desktop rectangle; goes before the hook thread's device.
  std::unique_ptr<ZuntCal> zuntCal_;
  // The zoom click's magnifier, over the whole desktop (a window of its own).
  std::unique_ptr<ZoomWidget> zoomWidget_;
  // The message banner (a window of its own, hidden until a message).
  std::unique_ptr<RavixMessageWidget> messageBanner_;
  // On the screen while the person has eye tracking paused, tray or no tray.
  std::unique_ptr<PausedNotice> pausedNotice_;
  QRect zoomOrigin_;
  // The screen under a dwell that is to open a zoom, taken as the dwell began, before its ring
  // was drawn there: the zoom magnifies this picture, not the ring over the point looked at.
  // Empty outside such a dwell.
  ScreenPicture zoomBackdrop_;

  // handleHook's state.
  bool zoomLock_ = false;
  bool noLeftClickButton_ = false;
  Hakmar_Source lastEventSource_ = HAKMAR_SOURCE_NONE;
  QPoint sldStart_;
  QPoint sldEnd_;
  bool dragHeldForZoom_ = false;
  QPoint scrollTargetPoint_;
  bool scrollTargetPending_ = false;
  QPoint savedCursorPoint_;
  bool indicatorShowing_ = false;
  QPoint dwellPoint_;
  // The dwell and click indicator, a window of its own.
  std::unique_ptr<VisualIndicator> visualIndicator_;
  std::unique_ptr<ProgramSound> doubleClickSoundPlayer_;

  // Scrolling. The overlay goes before the hook thread it is wired to.
  std::unique_ptr<ScrollWidget> scrollWidget_;
  // The live camera view (only with a started device); goes before the device thread it views.
  std::unique_ptr<LiveViewWidget> liveView_;
  SmoothScroll* smoothScroll_ = nullptr;  // child, created on first use
  bool returnCursor_ = false;
  bool eyeTrackingPausedBeforeScroll_ = false;
  int wheelScrollLines_ = 0;  // 0: not asked yet
  // Copied from the profile by readSettings.
  bool dwellClickEnabled_ = false;
  bool dwellAnimation_ = true;
  bool doubleClickSound_ = false;

  // The settings-tab slides (children of the Hub).
  QPoint scenePos_;
  std::array<QRect, kSettingsTabCount> tabGeometry_{};
  std::array<QState*, kSettingsTabCount> tabStates_{};
  QStateMachine* settingsTabMachine_ = nullptr;

  // The settings window: the view (central widget) over its scene (child), the four tabs (in
  // the scene), the cap strip (a dock widget, child) with the four caps and the close button,
  // and every setting editor (children of their tabs, or of the Hub when on no tab).
  QGraphicsView* settingsView_ = nullptr;
  QGraphicsScene* settingsScene_ = nullptr;
  std::array<HubMainTab*, kSettingsTabCount> settingsTabs_{};
  std::array<HubCap*, kSettingsTabCount> tabCaps_{};
  QDockWidget* capStrip_ = nullptr;
  QWidget* capRow_ = nullptr;  // the strip's content
  RavixHideHubWidget* hideHubButton_ = nullptr;
  RavixShowMenuWidget* showMenuButton_ = nullptr;
  QList<SettingsWidget*> settingsWidgets_;
  QStringList hiddenSettings_;
  bool hiddenSettingsShown_ = false;
  // The click-method editor (refreshed when the click method is switched from a toolbar), and
  // the editors the help refers to.
  SettingsWidget* clickMethodEditor_ = nullptr;
  SettingsWidget* hotspotGeometryEditor_ = nullptr;
  SettingsWidget* activationOffsetEditor_ = nullptr;
  // The stability editors of the gaze-filter modes, in the modes' order (the first on the Eye
  // Tracker tab's grid, the others kept by the Hub).
  QList<SettingsWidget*> stabilityEditors_;

  // Profiles: the two dialogs and the tray's Profiles menu, each created on first use (windows
  // of their own), and the menu's profile entries (children of the menu).
  std::unique_ptr<ProfilesDialog> createProfileDialog_;
  std::unique_ptr<ProfilesDialog> deleteProfileDialog_;
  std::unique_ptr<QMenu> profilesMenu_;
  // The calibration extras dialog, created on first use (a window of its own).
  std::unique_ptr<CalibrationExtrasDialog> calibrationExtras_;
  QList<QAction*> profileActions_;

  // The About box (made at start) and the INI editor (made on first use), windows of their own.
  std::unique_ptr<About> about_;
  std::unique_ptr<IniEditor> iniEditor_;

  // The tray: the menu (a window of its own), then the icon that shows it, so the icon goes
  // first; the actions are children of the Hub.
  std::unique_ptr<QMenu> trayMenu_;
  MenuGazeHold menuClickHold_;
  // Where the gaze's gesture under way rests: a dwell or blink acts on an editor or cap of the
  // settings window only when it rests on that one while the window is shown (forwardHook).
  GestureOrigin settingsWindowGesture_;
  std::unique_ptr<QSystemTrayIcon> trayIcon_;
  TrayActions trayActions_;
  // Single instance and relaunch: the local server (closed first when the Hub goes, which removes
  // its socket) and the relaunch's revert timer (no parent).
  std::unique_ptr<QTimer> relaunchRevertTimer_;
  std::unique_ptr<QLocalServer> launchServer_;

  // Cursor hiding: the state, Quellor and the hiding's own X connection (made at the first
  // change; the hiding goes first, which shows the cursor, then Quellor is released).
  bool cursorVisible_ = true;
  bool hiddenForProgram_ = false;
  std::unique_ptr<CursorRestoreProgram> cursorRestore_;
  std::unique_ptr<platform::CursorHiding> cursorHiding_;
};

}  // namespace ravix
