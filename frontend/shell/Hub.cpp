// The Hub's construction, start-up continuation, lifetime and its foreground and movement-method
// slots.
#include "Hub.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include "Settings.h"
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "About.h"
#include "CursorRestoreProgram.h"
#include "DesktopGeometry.h"
#include "Elevation.h"
#include "HubCap.h"
#include "HubMainTab.h"
#include "IniEditor.h"
#include "LiveViewWidget.h"
#include "NewProfileSettings.h"
#include "PausedNotice.h"
#include "ProgramSettings.h"
#include "ProgramSound.h"
#include "RavixExitCodes.h"
#include "RavixHideHubWidget.h"
#include "RavixMessageWidget.h"
#include "RavixShowMenuWidget.h"
#include "ScreenChoice.h"
#include "ScrollWidget.h"
#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "SettingsWidget.h"
#include "ShellGlobals.h"
#include "TipPages.h"
#include "TipWidget.h"
#include "VisualIndicator.h"
#include "WindowTitle.h"
#include "ZoomWidget.h"
#include "ZuntCal.h"
#include "hakmar/HakmarVocabulary.h"
#include "platform/x11/CursorHiding.h"

namespace ravix {
namespace {

// Where the tips panel keeps its page; the overview panel is given it too but keeps none.
const QString kTipIndexKey = QStringLiteral("Hub/tip_index");

}  // namespace

Hub::Hub() : QMainWindow(nullptr) {
  qDebug() << "__thiscall Hub::Hub(void)";
  IsElevated();  // logged for the record; nothing at start depends on it
  setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(windowTitleText());
  reportFailedSettingsWrites();
  followSettingsTakenLater();

  if (profileNeedsDefaults()) {
    qWarning() << "  No user specific settings!  Copying from defaults.";
    startupDebug(tr("Setting defaults"));
    restoreDefaults_ = true;
  }
  init_allDesktopGeo();

  calibrationForegroundTimer_.setInterval(0);
  calibrationForegroundTimer_.setSingleShot(true);
  clickForegroundTimer_.setInterval(0);
  clickForegroundTimer_.setSingleShot(true);
  QCoreApplication::processEvents();

  startHookThread();

  if (!eyeTrackerStarted()) {
    if (!partialIntegration) {
      qCritical() << "  No Eyetracker found AND Vistrel isn't open... prepare to exit";
      exitRequested_ = true;
      hooks_->setClicksOnThisProcess(true);
      return;
    }
    qWarning() << "  No Eyetracker found BUT Vistrel is open... we will allow it";
  }

  qWarning() << "  Starting splash screen!!!";
  docFolder_ = findDocFolder(localeName());
  showSplash();

  createScrollWidget();
  startupDebug(tr("Toolbar (reading xml)"));
  scrollingEnabled = Settings().value(QStringLiteral("Scrolling/enabled"), false).toBool();
  toolbars_ = std::make_unique<ToolbarManager>(eyeTrackerStarted(), this, notices_,
                                               ToolbarManager::defaultLayoutFolder());
  noLeftClickButton_ = eyeTrackerStarted() && !findToolbarButton(QStringLiteral("Left Click"));
  startupDebug(tr("Visual Indicator"));
  visualIndicator_ = std::make_unique<VisualIndicator>();

  tipPages_ = tipPageList(kTipPageFilters, docFolder_);
  if (tipPages_.isEmpty()) {
    hooks_->setClicksOnThisProcess(true);
    QMessageBox box(QMessageBox::Information, windowTitleText(),
                    tr("The Help files cannot be found from the current working directory."),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.setDetailedText(tr("Working Directory:") + QStringLiteral("\n\n") + QDir::currentPath() +
                        QStringLiteral("\n\n") + helpFolder() + QLatin1Char('/') + docFolder_);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.exec();
    hooks_->setClicksOnThisProcess(false);
    exitRequested_ = true;
    return;
  }
  tipsPanel_ =
      std::make_unique<TipWidget>(kTipPageFilters, false, kTipIndexKey, nullptr, docFolder_);
  tipsPanel_->collapseSpacers();
  overviewPanel_ =
      std::make_unique<TipWidget>(kOverviewPageFilters, true, kTipIndexKey, nullptr, docFolder_);
  overviewPages_ = overviewPanel_->getTipList(kOverviewPageFilters);

  startupDebug(tr("Reading Settings"));
  if (restoreDefaults_) defaultsAtStart();
  readSettings();
  startupDebug(tr("Initializing Calibration"));
  zuntCal_ = std::make_unique<ZuntCal>(desktopRect_, deviceThread());
  if (toolbars_) toolbars_->setCalibrationWidget(zuntCal_.get());
  startupDebug(tr("Initializing Zoom Widget"));
  zoomWidget_ = std::make_unique<ZoomWidget>();
  zoomWidget_->setGeometry(virtualDesktopRect_);
  startupDebug(tr("Setting up Hub."));
  init_settingsGUI();
  startupDebug(tr("Starting state machine."));
  init_sceneAnimations();

  visualIndicator_->hide();
  indicatorHideTimer_.setInterval(kIndicatorHideMs);
  indicatorHideTimer_.setSingleShot(true);
  connect(&indicatorHideTimer_, &QTimer::timeout, visualIndicator_.get(), &QWidget::hide);
  messageBanner_ = std::make_unique<RavixMessageWidget>();
  messageBanner_->setGeometry(desktopRect_);
  messageBanner_->hide();
  zoomUpdateTimer_.setInterval(kZoomUpdateMs);
  zoomUpdateTimer_.setSingleShot(false);
  createAboutBox();
  init_connections();
  init_sysTray();
  tellSetAsideSettings();
  tellHeldNotices();
  const QStringList notices = deviceThread() ? deviceThread()->takeList() : QStringList();
  if (!notices.isEmpty()) {
    showTrayMessage(tr("Ravix"), notices.join(QLatin1Char('\n')), QSystemTrayIcon::Information);
  }
  createLiveView();
  emit doReadSettings();
}

Hub::~Hub() {
  qDebug() << "__thiscall Hub::~Hub(void)";
  if (hubTimerId_ != 0) killTimer(hubTimerId_);
  on_aboutToClose();
  for (SettingsWidget* editor : std::as_const(settingsWidgets_)) editor->cleanUp();
  qDebug() << "Done cleaning up settings " << settingsWidgets_.size() << "widgets";
}

bool Hub::profileNeedsDefaults() const {
  const Settings profile;
  return !QFile::exists(profile.fileName()) || profile.allKeys().size() < kMinimumProfileKeys;
}

void Hub::init_allDesktopGeo() {
  qDebug() << "void __thiscall Hub::init_allDesktopGeo(void)";
  startupDebug(tr("Desktop Geometry"));
  Settings profile;
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int stored = readIntSetting(profile, QStringLiteral("ScreenId"));
  screenIndex_ = screenIdAtStart(stored, static_cast<int>(screens.size()));
  if (screenIndex_ != stored) {
    profile.setValue(QStringLiteral("ScreenId"), screenIndex_);
    commitSettings(profile);
  }
  desktopRect_ = screenIdGeometry(screenIndex_);
  QList<QRect> screenRects;
  for (const QScreen* screen : screens) screenRects.append(screen->geometry());
  virtualDesktopRect_ = virtualDesktopOf(screenRects);
}

void Hub::startHookThread() {
  // The vocabulary's meta types are registered before the thread that emits them starts.
  registerHakmarMetaTypes();
  HakmarThreadSetup setup;
  setup.partialIntegration = partialIntegration;
  hooks_ = std::make_unique<HakmarThread>(notices_, setup);
  hooks_->start(QThread::TimeCriticalPriority);
  hooks_->startNoClickTimer();
}

void Hub::on_aboutToClose() { stopHookThread(); }

void Hub::showSplash() {
  if (wasRestarted) {
    restartSplash_ = std::make_unique<RestartSplashScreen>(
        QPixmap(QStringLiteral(":/resources/restart_splash.png")));
    restartSplash_->setStep(10);
    restartSplash_->show();
    return;
  }
  const QString localised =
      QStringLiteral(":/resources/splash_") + docFolder_ + QStringLiteral(".png");
  const QString picture = !docFolder_.isEmpty() && QFile::exists(localised)
                              ? localised
                              : QStringLiteral(":/resources/splash.png");
  startupSplash_ = std::make_unique<CSplashScreen>(QPixmap(picture));
  startupSplash_->show();
}

void Hub::startupDebug(const QString& text) {
  qDebug() << text;
  if (startupSplash_) {
    startupSplash_->showMessage(text, Qt::AlignLeft, Qt::black);
  } else if (restartSplash_) {
    restartSplash_->setProgressMessage(text, Qt::AlignLeft, Qt::black);
  }
}

bool Hub::showToolbar() {
  qDebug() << "bool __thiscall Hub::showToolbar(void)";
  // Closed while it was built (a request to end came first): nothing more is shown.
  if (closing_) return false;
  tellHeldNotices();
  if (exitRequested_) {
    qCritical() << "doExit = true ... not showing toolbar... closing splash screen";
    startupSplash_.reset();
    restartSplash_.reset();
    close();
    return false;
  }
  if (startupSplash_) startupDebug(QStringLiteral("Resolving HotKeys"));
  hooks_->setClicksOnThisProcess(true);
  resolveHotKeys();
  hooks_->setClicksOnThisProcess(false);
  startSettingsTabs();
  hubTimerId_ = startTimer(kHubTimerMs);
  startupSplash_.reset();
  restartSplash_.reset();
  // The settings window opens only when the person asks for it: at start, where the resting
  // gaze may be, only what the start panel setting names comes up.
  showStartPanel();
  started_ = true;
  if (Sondrel2Thread* device = deviceThread()) {
    device->setSkipSettingsReload(false);
    // The device took its settings before the settings tabs put the offered gaze filter and its
    // stability in place of the device's own default (a new profile has none): it takes them now,
    // or it would filter the gaze its own way while the settings window shows another.
    device->reloadSettings();
  }
  connect(&calibrationForegroundTimer_, &QTimer::timeout, this, &Hub::updateToolbar);
  connect(&clickForegroundTimer_, &QTimer::timeout, this, &Hub::updateToolbar);
  connect(this, &Hub::startWaitForClickTimer, &clickForegroundTimer_, qOverload<>(&QTimer::start));
  checkFirmware();
  return true;
}

void Hub::doRestart() {
  qDebug() << "void __thiscall Hub::doRestart(void)";
  // A close under way ends as it began: a restart cannot be added to it.
  if (closing_) return;
  restart_ = true;
  close();
}

void Hub::timerEvent(QTimerEvent* event) {
  if (event->timerId() != hubTimerId_) {
    QMainWindow::timerEvent(event);
    return;
  }
  updateToolbar();
}

void Hub::updateToolbar() {
  if (closing_) return;
  const platform::WindowId window = foregroundWindow();
  if (window != lastForegroundWindow_) {
    lastForegroundWindow_ = window;
    QString name;
    bool immersive = false;
    if (isDesktopForeground(window)) {
      name = QStringLiteral("desktop");
      qDebug() << "  it is a desktop or tile screen!" << name << window;
    } else if (isStartScreen(window)) {
      name = QStringLiteral("start_screen");
    } else {
      name = foregroundProcessName(window);
      immersive = isImmersiveWindow(window);
      qDebug() << (immersive ? "  metro -" : "  -") << name << window;
    }
    if (toolbars_) {
      if (immersive && name == QLatin1String("sys_window")) {
        toolbars_->setActiveIcon(nullptr);
      } else if (const QPixmap icon = windowIcon(window); !icon.isNull()) {
        toolbars_->setActiveIcon(std::make_shared<QPixmap>(icon));
      }
    }
    emit processChanged(name.trimmed().toLower(), immersive);
    hideCursorForProgram(name);
    if (window == platform::kNoWindow || !isOwnWindow(window)) {
      personWindow_ = isDesktopForeground(window) ? platform::kNoWindow : window;
    }
  }
  if (scrollWidget_ && scrollWidget_->isVisible()) scrollWidget_->setHWND(scrollWindow());
}

void Hub::readSettings() {
  if (closing_) return;
  qDebug() << "void __thiscall Hub::readSettings(void)";
  const ProfileSwitch profileSwitch = switchProfileFolder(currentProfile_);
  if (profileSwitch.switched) {
    currentProfile_ = profileSwitch.name;
    if (profileSwitch.folderCreated) {
      // Before anything reads the new profile: the device thread would otherwise write its own
      // defaults there (a gaze filter and eye radii no dwell completes with).
      if (!newProfileSettings_.isEmpty()) {
        Settings made;
        for (const auto& [key, value] : std::as_const(newProfileSettings_)) {
          made.setValue(key, value);
        }
        commitSettings(made);
      }
      if (deviceThread()) deviceThread()->saveCalibrationFile();
    }
    updateProfilesMenu();
    if (deviceThread()) deviceThread()->loadCalibrationFromProfile();
  }

  Settings profile;
  const int heldScreen = screenIndex_;
  screenIndex_ = readIntSetting(profile, QStringLiteral("ScreenId"));
  const bool screenChanged = screenIndex_ != heldScreen;
  if (screenChanged) {
    profile.setValue(QStringLiteral("ScreenId"), screenIndex_);
    layOutOnScreen();
  }
  qDebug() << "  Settings filename for hub" << profile.fileName();
  // The movement method is checked once the settings window's Eye Tracker tab exists.
  std::function<void()> afterDwellArea;
  if (settingsTab(SettingsTab::EyeTracker))
    afterDwellArea = [this] { checkMovementMethodSetting(); };
  settings_ = readHubSettings(profile, afterDwellArea);
  commitSettings(profile);
  dwellClickEnabled_ = settings_.dwellClickEnabled;
  dwellAnimation_ = settings_.dwellAnimation;
  doubleClickSound_ = settings_.playDoubleClickSound;
  // Space-bar clicking is the hook library's to perform: the profile's choice reaches it at
  // every read, the first one at start included (a read writes nothing back).
  if (hooks_) applySpacebarClick(settings_.spacebarClick);
  if (visualIndicator_)
    visualIndicator_->setSide(static_cast<int>(settings_.visualIndicatorSize) - 1);
  if (toolbars_) {
    toolbars_->setAnimation(settings_.toolbarAnimation);
    toolbars_->setWidgetSize(settings_.widgetSizeCode);
    toolbars_->setEnabled(settings_.toolbarEnabled);
  }

  if (!firstSettingsRead_ && !closing_) refreshAfterSettingsChange(screenChanged);
  firstSettingsRead_ = false;
}

void Hub::reportFailedSettingsWrites() {
  // Queued: the person is told after the read or write that failed has finished, once a file,
  // never by a box that waits for a button (HubWarnings.cpp).
  const SettingsWriteReports* reports = &SettingsWriteReports::instance();
  connect(reports, &SettingsWriteReports::writeFailed, this, &Hub::tellSetAsideSettings,
          Qt::QueuedConnection);
  connect(reports, &SettingsWriteReports::unreadableSettingsSetAside, this,
          &Hub::tellSetAsideSettings, Qt::QueuedConnection);
  connect(reports, &SettingsWriteReports::settingsPathInTheWay, this, &Hub::tellSetAsideSettings,
          Qt::QueuedConnection);
}

void Hub::layOutOnScreen() {
  screenLayout_ = hubLayoutForScreen(screenIdGeometry(screenIndex_));
  setGeometry(screenLayout_.hubGeometry);
}

void Hub::refreshAfterSettingsChange(bool screenChanged) {
  if (hooks_) hooks_->readSettings(false);
  emit doReadSettings();
  const bool settingsWindowBuilt = settingsView_ != nullptr;
  if (settingsWindowBuilt) {
    for (SettingsWidget* editor : std::as_const(settingsWidgets_)) editor->readSettings();
    for (const SettingsTab tab : {SettingsTab::Toolbar, SettingsTab::EyeTracker, SettingsTab::Mouse,
                                  SettingsTab::Calibration}) {
      tabCap(tab)->readSettings();
    }
  }
  if (liveView_) liveView_->readSettings();
  if (tipsPanel_) tipsPanel_->readButtonSettings();
  if (overviewPanel_) overviewPanel_->readButtonSettings();
  if (!settingsWindowBuilt) return;
  if (hideHubButton_) hideHubButton_->readSettings();
  if (showMenuButton_) showMenuButton_->readSettings();
  doShowHiddenSettings(readBoolSetting(Settings(), QStringLiteral("Hub/show_hidden_settings")));
  if (screenChanged) layOutSettingsWindow();
}

void Hub::doApplyIni() {
  qDebug() << "void __thiscall Hub::doApplyIni(void)";
  readSettings();
}

void Hub::checkMovementMethodSetting() {
  qDebug() << "void __thiscall Hub::checkMovementMethodSetting(void)";
  if (!eyeTrackerStarted()) {
    qWarning() << "  Cant check movement method because no eyetracker is found";
    return;
  }
  Settings profile;
  const QString modeKey = QStringLiteral("EyeTracker/GazePointFilterMode");
  const QString offered = gazeFilterModes_.value(defaultGazeFilterMode_);
  QString mode = profile.value(modeKey, offered).toString();
  if (!gazeFilterCodes_.contains(mode)) {
    // A mode the settings window does not offer (the device's own default, which the device
    // thread writes where a profile has none) would switch the filter off, and a cursor that
    // jitters that much lets no dwell complete: the offered default takes its place.
    qDebug() << "  The movementMethod" << mode << "is not offered; using" << offered;
    mode = offered;
    profile.setValue(modeKey, mode);
  }
  showStabilityEditorOf(mode);
  const QString stabilityKey = QStringLiteral("Stability/") + mode;
  const double stability =
      profile.value(stabilityKey, settingDefaultValue(stabilityKey)).toDouble();
  const std::optional<int> filterValue =
      gazeFilterValueFor(gazeFilterCodes_.value(mode, 0), stability);
  if (!filterValue) {
    qWarning() << "  Error processing the map to actualFilterName";
    commitSettings(profile);
    return;
  }
  profile.setValue(QStringLiteral("EyeTracker/GazePointFilterValue"), *filterValue);
  commitSettings(profile);
}

void Hub::showStabilityEditorOf(const QString& mode) {
  HubMainTab* tab = settingsTab(SettingsTab::EyeTracker);
  const qsizetype index = gazeFilterModes_.indexOf(mode);
  if (tab == nullptr || index < 0 || index >= stabilityEditors_.size()) return;
  // The mode's editor takes the visible cell; the one it replaces leaves the grid and the gaze.
  tab->placeSettingsWidget(stabilityEditors_.at(index), kStabilityEditorRow,
                           kStabilityEditorColumn);
}

double Hub::linearMap(double lower, double value, double upper, double outLower, double outUpper) {
  if (upper == lower) return outLower;
  const double clamped = std::clamp(value, std::min(lower, upper), std::max(lower, upper));
  return outLower + (clamped - lower) * (outUpper - outLower) / (upper - lower);
}

QString Hub::localeName() {
  const Settings profile;
  const QString name =
      profile.contains(QStringLiteral("locale"))
          ? profile.value(QStringLiteral("locale"), QStringLiteral("en")).toString()
          : QLocale::system().name();
  const QString language = name.left(2);
  // A locale that names no language ("C", "POSIX", a value that is not letters) reads as
  // English, the language the help pages and the program's texts are written in.
  const bool letters =
      language.size() == 2 && std::all_of(language.cbegin(), language.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
      });
  return letters ? language : QStringLiteral("en");
}

}  // namespace ravix
