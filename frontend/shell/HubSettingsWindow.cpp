// The settings window: the Hub's own window, built once by init_settingsGUI. A graphics view
// shows one of four tabs of setting editors (Toolbar, Mouse, Calibration, Eye Tracker) side by
// side in its scene; a strip of tab caps and the close button sits above it. A cap's selection
// slides the view to its tab (the state machine of HubConnections.cpp); the tab zooms onto an
// editor the person selects, and the editor writes its setting when it closes.
//
// The editors start on the option their stored value names (SettingsWindowChoices); reading a
// value here never writes it. Hook events reach the editors through their tab, which maps the
// screen position into its own coordinates, so an editor is hit where it is drawn whatever tab is
// in view.
#include <QCoreApplication>
#include <QDebug>
#include <QDockWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include "Settings.h"
#include <QSystemTrayIcon>

#include "ClickSettingsWidget.h"
#include "HiddenSettingsReport.h"
#include "HookTimeEditor.h"
#include "Hub.h"
#include "HubCap.h"
#include "HubMainTab.h"
#include "ProfileButtonSettings.h"
#include "ProgramFiles.h"
#include "RavixHideHubWidget.h"
#include "RavixShowMenuWidget.h"
#include "SettingDefaults.h"
#include "SettingsReader.h"
#include "SettingsWidget.h"
#include "SettingsWindowChoices.h"
#include "ShellGlobals.h"
#include "TrayMenu.h"

namespace ravix {
namespace {

// SettingsTab's numeric value is the position in settingsTabs_, tabCaps_ and tabGeometry_, so
// every array here follows the order of that enum.
int index(SettingsTab tab) { return static_cast<int>(tab); }

// A cap's picture, beside the program.
QString imagePath(const char* file) {
  // Resolved through programFile. editorIcon, by contrast, keeps the path relative.
  return programFile(QStringLiteral("./images/") + QLatin1String(file));
}

// An editor's icon as the editors and the help pages name it (found beside the program).
QString editorIcon(const char* file) { return QStringLiteral("./images/") + QLatin1String(file); }

// Translated under the "setting name" context for the tooltip. The editor itself is given the
// untranslated title.
QString settingName(const char* title) {
  return QCoreApplication::translate("setting name", title);
}

// The tabs in the order the hidden-settings step and the hidden-settings switch visit them.
constexpr SettingsTab kHidingOrder[] = {SettingsTab::Mouse, SettingsTab::Calibration,
                                        SettingsTab::EyeTracker, SettingsTab::Toolbar};

// One cap's tab, picture file and tooltip. The tooltip is marked with QT_TRANSLATE_NOOP under
// "ravix::Hub", so that the tr call in createCapStrip finds its translation.
struct CapLook {
  SettingsTab tab;
  const char* image;
  const char* toolTip;
};
// In the order the caps are made; the strip shows them in the order of SettingsTab.
constexpr CapLook kCaps[] = {
    {SettingsTab::Toolbar, "zIcon_tool_tab.png", QT_TRANSLATE_NOOP("ravix::Hub", "Toolbar Tab")},
    {SettingsTab::Calibration, "zIcon_cal_tab.png",
     QT_TRANSLATE_NOOP("ravix::Hub", "Calibration Tab")},
    {SettingsTab::Mouse, "zIcon_mouse_tab.png", QT_TRANSLATE_NOOP("ravix::Hub", "Mouse Tab")},
    {SettingsTab::EyeTracker, "zIcon_eye_tab.png", QT_TRANSLATE_NOOP("ravix::Hub", "Eye Tab")},
};

// The table's default as text, the form in which the text-based choice functions compare it with
// the stored value.
QString defaultText(const char* key) { return settingDefaultValue(QLatin1String(key)).toString(); }

// The click-method editor's help: the choices as a definition list.
QString clickMethodHelp() {
  const auto term = [](const char* text) {
    return QCoreApplication::translate("click setting", text);
  };
  // Only the opening sentence uses the Hub's context. Each term and description is translated
  // under "click setting" and joined into an HTML definition list.
  return Hub::tr("This sets the method for clicking with the eyes.") + QStringLiteral("<dl><dt>") +
         term("None") + QStringLiteral("</dt>\t<dd>") +
         term("No clicks can be performed with the eyes.") + QStringLiteral("</dd> <dt>") +
         term("Blink") + QStringLiteral("</dt> <dd>") +
         term("A normal blink performs a left click.") + QStringLiteral("</dd> <dt>") +
         term("Blink+") + QStringLiteral("</dt> <dd> ") +
         term("Same as <b>Blink</b>, but a long blink performs a double left click.") +
         QStringLiteral("</dd> <dt>") + term("Dwell") + QStringLiteral("</dt> <dd>") +
         term(
             "Dwelling or staring for a set time at any small area on the screen performs a "
             "left click.") +
         QStringLiteral("</dd> </dl> ");
}

}  // namespace

// Returns whatever makeTab stored for that tab. Callers such as doShowHiddenSettings check it for
// null.
HubMainTab* Hub::settingsTab(SettingsTab tab) const { return settingsTabs_[index(tab)]; }

// Filled by createCapStrip at the position of the cap's tab, not at its place in kCaps.
HubCap* Hub::tabCap(SettingsTab tab) const { return tabCaps_[index(tab)]; }

QStringList Hub::readHiddenSettingsList() {
  return readHiddenSettingsFile(ToolbarManager::defaultLayoutFolder());
}

// The order matters. layOutOnScreen fills screenLayout_ before tabSize is read. The caps exist
// before the tabs, which makeTab hands their caps. The rectangles are placed before any tab takes
// one. Listed settings are hidden only once every tab has its editors.
void Hub::init_settingsGUI() {
  qDebug() << "void __thiscall Hub::init_settingsGUI(void)";
  // Appends to any names already listed rather than replacing them.
  hiddenSettings_ += readHiddenSettingsList();
  const Settings profile;

  startupDebug(tr("Hub Geometry"));
  // Both the tab size read next and the fixed size set at the end come from screenLayout_, which
  // this call fills.
  layOutOnScreen();
  const int tabSize = screenLayout_.tabSize;

  settingsScene_ = new QGraphicsScene(this);
  settingsView_ = new QGraphicsView(settingsScene_, this);
  settingsView_->setFrameShape(QFrame::NoFrame);
  setCentralWidget(settingsView_);
  // The window background is painted only when the profile names a colour; otherwise the palette
  // stays as it is.
  if (profile.contains(QStringLiteral("Hub/color"))) {
    QPalette colours = palette();
    colours.setBrush(QPalette::Window,
                     QColor(readTextSetting(profile, QStringLiteral("Hub/color"))));
    setAutoFillBackground(true);
    setPalette(colours);
  }
  setAttribute(Qt::WA_Hover);

  // The caps must exist before the loop below connects each of them to passOnHookFromHub.
  createCapStrip();
  startupDebug(tr("Hub Connections"));
  // The close and menu buttons take the gaze from forwardHook, judged where it rests.
  connect(hideHubButton_, &RavixHideHubWidget::hideHub, this, &QWidget::hide);
  // The menu button is made only when no system tray is available (see createCapStrip), so it may
  // be null.
  if (showMenuButton_) {
    connect(showMenuButton_, &RavixShowMenuWidget::showMenu, this, &Hub::showMenuInsteadOfHub);
  }
  for (HubCap* cap : tabCaps_) connect(this, &Hub::passOnHookFromHub, cap, &HubCap::handleHook);

  // Tabs are made without a parent because the scene's proxies embed them further down. Each one
  // takes the Hub's forwarded hook events through passOnHook.
  const auto makeTab = [this](SettingsTab which) {
    auto* tab = new HubMainTab(nullptr, tabCaps_[index(which)]);
    settingsTabs_[index(which)] = tab;
    connect(this, &Hub::passOnHook, tab, &HubMainTab::handleHook);
    return tab;
  };
  // Fills the tab rectangles that each tab's setGeometry below reads.
  placeSettingsTabs(tabSize);

  HubMainTab* toolbarTab = makeTab(SettingsTab::Toolbar);
  toolbarTab->setGeometry(tabGeometry_[index(SettingsTab::Toolbar)]);
  startupDebug(tr("--Toolbar Tab--"));
  addToolbarTabEditors(toolbarTab);

  startupDebug(tr("--Mouse Tab--"));
  HubMainTab* mouseTab = makeTab(SettingsTab::Mouse);
  mouseTab->setGeometry(tabGeometry_[index(SettingsTab::Mouse)]);
  addMouseTabEditors(mouseTab);
  tabCap(SettingsTab::Mouse)->getFocus();

  startupDebug(tr("--Calibration Tab--"));
  HubMainTab* calibrationTab = makeTab(SettingsTab::Calibration);
  calibrationTab->setGeometry(tabGeometry_[index(SettingsTab::Calibration)]);
  addCalibrationTabEditors(calibrationTab);

  HubMainTab* eyeTrackerTab = makeTab(SettingsTab::EyeTracker);
  eyeTrackerTab->setGeometry(tabGeometry_[index(SettingsTab::EyeTracker)]);
  startupDebug(tr("--Eye Tracker Tab--"));
  // Without a started eye tracker, the tab gets only a centred notice and no editors, so
  // checkMovementMethodSetting is skipped as well.
  if (eyeTrackerStarted()) {
    addEyeTrackerTabEditors(eyeTrackerTab);
    checkMovementMethodSetting();
  } else {
    auto* notFound = new QLabel(tr("EyeTracker Not Found"));
    notFound->setAlignment(Qt::AlignCenter);
    eyeTrackerTab->addToGrid(notFound);
  }

  startupDebug(tr("--Adding Tabs to Hub--"));
  // Runs after every tab has its editors, because the hiding walks the tabs' widgets.
  hideListedSettings();

  // Each proxy is given its tab's own rectangle, so the scene coordinates match tabGeometry_.
  for (HubMainTab* tab : settingsTabs_) {
    QGraphicsProxyWidget* proxy = settingsScene_->addWidget(tab);
    proxy->setGeometry(tab->geometry());
  }
  // With no scroll bars, the view moves only through setScenePos.
  settingsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  settingsView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With a tab size of 500, the Eye Tracker tab spans x 1000 to 1499, so the start centre is
  // (1249, 249).
  const QRect eyeTrackerRect = tabGeometry_[index(SettingsTab::EyeTracker)];
  setScenePos(QPoint((eyeTrackerRect.left() + eyeTrackerRect.right()) / 2,
                     (eyeTrackerRect.top() + eyeTrackerRect.bottom()) / 2));

  // Looking at a cap slides its tab into view and takes the focus from the other three.
  using Switch = void (Hub::*)();
  // switches[i] goes with tabCaps_[i], so this list must follow the order of SettingsTab.
  const Switch switches[kSettingsTabCount] = {&Hub::switchToToolbarTab, &Hub::switchToMouseTab,
                                              &Hub::switchToCalibrationTab,
                                              &Hub::switchToEyeTrackerTab};
  // Each of the four caps is connected to its own switch and to the loseFocus of the three others,
  // making twelve loseFocus connections in all.
  for (int i = 0; i < kSettingsTabCount; ++i) {
    connect(tabCaps_[i], &HubCap::hoverIn, this, switches[i]);
    for (int other = 0; other < kSettingsTabCount; ++other) {
      if (other != i) connect(tabCaps_[i], &HubCap::hoverIn, tabCaps_[other], &HubCap::loseFocus);
    }
  }

  // The caps are added in index order, then the optional menu button, then the close button, which
  // always comes last.
  auto* row = new QHBoxLayout(capRow_);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  for (HubCap* cap : tabCaps_) row->addWidget(cap);
  if (showMenuButton_) row->addWidget(showMenuButton_);
  row->addWidget(hideHubButton_);
  capStrip_->setWidget(capRow_);
  addDockWidget(Qt::TopDockWidgetArea, capStrip_);
  layOutCapStrip(tabSize);
  // The window is fixed at the size screenLayout_ gives it, after the strip has been laid out.
  setFixedSize(screenLayout_.hubGeometry.size());
}

// The dock gets no features, and an empty title bar widget replaces the dock's own title bar, so
// the strip shows only its row.
void Hub::createCapStrip() {
  capStrip_ = new QDockWidget(this);
  capStrip_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  capStrip_->setTitleBarWidget(new QWidget(capStrip_));
  capRow_ = new QWidget(capStrip_);
  for (const CapLook& look : kCaps) {
    auto* cap = new HubCap(QPixmap(imagePath(look.image)), capRow_);
    cap->setToolTip(tr(look.toolTip));
    tabCaps_[index(look.tab)] = cap;
  }
  hideHubButton_ = new RavixHideHubWidget(imagePath("Icon_Hide.png"), capRow_);
  hideHubButton_->setBorderless(true);
  // Both buttons read their look from the profile's button settings as soon as they are made.
  hideHubButton_->setSettingsSource(&profileButtonSettings());
  hideHubButton_->readSettings();
  // Without a tray the tray icon's menu has no place of its own to be opened from by gaze.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    showMenuButton_ = new RavixShowMenuWidget(trayPicturePath(TrayPicture::Tracking), capRow_);
    showMenuButton_->setBorderless(true);
    showMenuButton_->setSettingsSource(&profileButtonSettings());
    showMenuButton_->readSettings();
  }
}

// For example, a tab size of 505 gives a side of 101. A menu button then takes 50 and the close
// button 51, so the two still fill exactly one side.
void Hub::layOutCapStrip(int tabSize) {
  // The strip is a fifth of a tab high; caps and the close button are squares of that side, so
  // the four caps and the button fill the tab's width. A menu button shares the close button's
  // square with it, each half as wide.
  const int side = tabSize / 5;
  capStrip_->setMinimumHeight(side);
  capStrip_->setMaximumHeight(side);
  capRow_->setMinimumHeight(side);
  capRow_->setMaximumHeight(side);
  // The caps size themselves from their parent row, whose height is fixed just above.
  for (HubCap* cap : tabCaps_) cap->resizeToParent();
  if (showMenuButton_) {
    showMenuButton_->setFixedSize(side / 2, side);
    hideHubButton_->setFixedSize(side - side / 2, side);
  } else {
    hideHubButton_->setFixedSize(side, side);
  }
  capStrip_->update();
}

// The tabs stand side by side starting one tab to the left of the origin. With 500, Toolbar spans
// x -500 to -1, Mouse 0 to 499, Calibration 500 to 999 and Eye Tracker 1000 to 1499, all at y 0.
void Hub::placeSettingsTabs(int tabSize) {
  const SettingsTab order[] = {SettingsTab::Toolbar, SettingsTab::Mouse, SettingsTab::Calibration,
                               SettingsTab::EyeTracker};
  for (int i = 0; i < kSettingsTabCount; ++i) {
    placeSettingsTab(order[i], QRect((i - 1) * tabSize, 0, tabSize, tabSize));
  }
}

// The editor is made without a parent; connectSettingsWidget puts it on the tab's grid. The
// untranslated title goes to the editor, the translated one to its tooltip, and the help is
// translated under "setting description".
SettingsWidget* Hub::addSettingsEditor(HubMainTab* tab, const QStringList& options,
                                       int currentIndex, int defaultIndex, const char* title,
                                       const QString& iniKey, const QString& unitSuffix,
                                       const char* icon, const char* help) {
  auto* editor = new SettingsWidget(nullptr, options, currentIndex, defaultIndex,
                                    QLatin1String(title), iniKey, unitSuffix);
  editor->setIcon(editorIcon(icon));
  connectSettingsWidget(editor, tab, true);
  editor->setToolTip(settingName(title));
  editor->setWhatsThis(QCoreApplication::translate("setting description", help));
  return editor;
}

// Each editor starts on the option named by the profile's value read here, and shows the table's
// default as its default option. The editors are added in the order of these calls.
void Hub::addToolbarTabEditors(HubMainTab* tab) {
  const Settings profile;
  const auto text = [&profile](const char* key) {
    return readTextSetting(profile, QLatin1String(key));
  };
  // The suffix is empty unless given, as it is for the auto hide time.
  const auto add = [&](const EditorChoice& choice, const char* title, const char* key,
                       const char* icon, const char* help, const QString& suffix = QString()) {
    return addSettingsEditor(tab, choice.options, choice.currentIndex, choice.defaultIndex, title,
                             QLatin1String(key), suffix, icon, help);
  };

  // Without a toolbar manager, the layout editor offers no layout files.
  add(layoutChoice(toolbars_ ? toolbars_->getXMLFileList() : QStringList(), text("Toolbar/xmlName"),
                   defaultText("Toolbar/xmlName")),
      "Layout", "Toolbar/xmlName", "sIcon_tab_style.png", "This sets the toolbar layout.");
  add(buttonSizeChoice(text("Toolbar/widget_size"), defaultText("Toolbar/widget_size")),
      "Button Size", "Toolbar/widget_size", "sIcon_button_size.png",
      "This sets the size of each button on the toolbar, which in turn sets the size of the "
      "overall toolbar.");
  // Kept in members so that the Hub can reach these two editors after the tab is built.
  hotspotGeometryEditor_ =
      add(hotSpotDepthChoice(text("Toolbar/hot_spot_on_screen_depth_percent"),
                             defaultText("Toolbar/hot_spot_on_screen_depth_percent")),
          "Hotspot Geometry", "Toolbar/hot_spot_on_screen_depth_percent", "sIcon_hotspot_geo.png",
          "This sets the on-screen size of the hotspots as a percentage of the screen "
          "dimension. Change this value to a low number like 0.5 to be able to easily click "
          "under the hotspots.");
  add(autoHideTimeChoice(readDoubleSetting(profile, QStringLiteral("Toolbar/autoHideTime")),
                         settingDefaultValue(QStringLiteral("Toolbar/autoHideTime")).toDouble()),
      "Auto Hide Time", "Toolbar/autoHideTime", "sIcon_Toolbar_hide_time.png",
      "This sets how long the cursor needs to be off of the toolbar (and off of the hotspot) "
      "before the toolbar hides.",
      QStringLiteral(" s"));
  // Without a primary screen, an empty rectangle is passed. The current option comes from
  // screenIndex_ rather than from the profile.
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
  const QScreen* primary = QGuiApplication::primaryScreen();
  add(monitorChoice(screens, primary ? primary->geometry() : QRect(), screenIndex_),
      "Monitor Select", "ScreenId", "sIcon_monitor_select.png",
      "This lets the user select which monitor to use with the eye tracker and with the "
      "toolbar. The asterisk, \"*\", indicates the \"Primary\" or \"Main\" screen as set in "
      "Windows.");
  activationOffsetEditor_ =
      add(activationOffsetChoice(
              readIntSetting(profile, QStringLiteral("Toolbar/activation_offset")),
              settingDefaultValue(QStringLiteral("Toolbar/activation_offset")).toInt()),
          "Activation Offset", "Toolbar/activation_offset", "sIcon_activation_offset.png",
          "This sets the activation area's offset from the edge of the screen.<p>Higher values "
          "make it easier to access items under the hotspot. Conversely, lower values facilitate "
          "activating and showing the toolbars.");
  add(opacityChoice(readIntSetting(profile, QStringLiteral("Toolbar/opacity_percent")),
                    settingDefaultValue(QStringLiteral("Toolbar/opacity_percent")).toInt()),
      "Opacity", "Toolbar/opacity_percent", "sIcon_Toolbar_opacity.png",
      "This sets the opacity of the toolbar. The higher the opacity, the lower the transparency "
      "of the toolbar.");
  add(booleanChoice(readBoolSetting(profile, QStringLiteral("Toolbar/hide_on_click")),
                    settingDefaultValue(QStringLiteral("Toolbar/hide_on_click")).toBool()),
      "Hide On Click", "Toolbar/hide_on_click", "sIcon_hide_on_click.png",
      "This determines if the toolbar hides after being clicked on.");
  add(booleanChoice(readBoolSetting(profile, QStringLiteral("Toolbar/enabled")),
                    settingDefaultValue(QStringLiteral("Toolbar/enabled")).toBool()),
      "Toolbars Enabled", "Toolbar/enabled", "sIcon_disable_toolbars.png",
      "This sets if the toolbars can be activated or not.");
}

// The order of the editors is fixed: click method, the stall time at index 2, dwell area, the
// stall times at 0 and 1, click sounds, and then every stall time from index 3 on. hookNames and
// hookKeys are read at the same indices, so the two lists must line up and hold at least three
// entries each.
void Hub::addMouseTabEditors(HubMainTab* tab) {
  const Settings profile;
  // The click-method editor is built here rather than through addSettingsEditor, because its help
  // text is the definition list from clickMethodHelp.
  auto* clickMethod = new ClickSettingsWidget(nullptr);
  clickMethod->setIcon(editorIcon("sIcon_click_method.png"));
  connectSettingsWidget(clickMethod, tab, true);
  clickMethod->setToolTip(settingName("Click Method"));
  clickMethod->setWhatsThis(clickMethodHelp());
  clickMethodEditor_ = clickMethod;
  const QStringList hookNames = HakmarThread::stallTimeSettingNames();
  const QStringList hookKeys = hookTimeIniKeys();
  addHookTimeSettings(hookNames[2], hookKeys[2]);
  const EditorChoice dwellArea =
      dwellAreaChoice(readTextSetting(profile, QStringLiteral("Eye_Dwell/rect_size")),
                      defaultText("Eye_Dwell/rect_size"));
  addSettingsEditor(tab, dwellArea.options, dwellArea.currentIndex, dwellArea.defaultIndex,
                    "Dwell Area", QStringLiteral("Eye_Dwell/rect_size"), QString(),
                    "sIcon_dwell_rect_size.png",
                    "This sets the size of the dwell area rectangle. This only applies if the "
                    "Click Method is set to Dwell. See also Eye Dwell Time");
  addHookTimeSettings(hookNames[0], hookKeys[0]);
  addHookTimeSettings(hookNames[1], hookKeys[1]);
  const EditorChoice sounds =
      booleanChoice(readBoolSetting(profile, QStringLiteral("Blink/blink_sounds")),
                    settingDefaultValue(QStringLiteral("Blink/blink_sounds")).toBool());
  addSettingsEditor(
      tab, sounds.options, sounds.currentIndex, sounds.defaultIndex, "Enable Click Sounds",
      QStringLiteral("Blink/blink_sounds"), QString(), "sIcon_blink_sounds.png",
      "This enables or disables blink and dwell sounds.<p> A normal blink makes a single tone. A "
      "long blink makes a higher pitched tone. A blink longer than the blink cancel time makes a "
      "lower tone. Being out of view of the eye tracker or being out of focus also makes blink "
      "sounds.<p>The end of a dwell click makes a sound.");
  for (int i = 3; i < hookNames.size(); ++i) addHookTimeSettings(hookNames[i], hookKeys[i]);
}

// settingChanged is connected first to readSettings and then to updateGuiSettings, and Qt calls
// directly connected slots in the order they were connected. The Hub therefore reads the new value
// before every editor, including this one, refreshes through updateValue.
void Hub::connectSettingsWidget(SettingsWidget* editor, HubMainTab* tab, bool addToLayout) {
  connect(editor, &SettingsWidget::editMe, tab, &HubMainTab::handleEditSettingsWidget);
  connect(editor, &SettingsWidget::settingChanged, this, &Hub::readSettings);
  connect(this, &Hub::updateGuiSettings, editor, &SettingsWidget::updateValue);
  connect(editor, &SettingsWidget::settingChanged, this, &Hub::updateGuiSettings);
  // The editor goes both onto the tab's grid and into the tab's list of editors.
  if (addToLayout) {
    tab->addToGrid(editor);
    tab->addSettingsWidget(editor);
  } else {
    // An editor on no tab belongs to the Hub, stays out of sight and never follows the gaze.
    if (!editor->parent()) {
      editor->setParent(this);
      editor->hide();
    }
    editor->setActiveFalse();
  }
  // Both branches leave the editor following the tab's activation signals.
  connect(tab, &HubMainTab::setSettingsActiveFalse, editor, &SettingsWidget::setActiveFalse);
  connect(tab, &HubMainTab::setSettingsActiveTrue, editor, &SettingsWidget::setActiveTrue);
  // Every editor passed here is listed in settingsWidgets_, whether it is on a tab or not.
  settingsWidgets_.append(editor);
}

// Without a device thread, the model name is empty. The tabs are handed over in kHidingOrder.
void Hub::hideListedSettings() {
  const QString model = deviceThread() ? deviceThread()->getModelName() : QString();
  QList<HubMainTab*> tabs;
  for (const SettingsTab which : kHidingOrder) tabs << settingsTab(which);
  // The tray menu, built later, takes away the entries the list names.
  reportSettingsNothingHides(hideSettingsOnTabs(hiddenSettings_, model, tabs), verboseLogging);
}

// Scrolling stops even when nothing changes. A repeated value returns before any tab is touched.
void Hub::doShowHiddenSettings(bool show) {
  qDebug() << "void __thiscall Hub::doShowHiddenSettings(bool)" << show;
  stopScrolling();
  if (show == hiddenSettingsShown_) return;
  hiddenSettingsShown_ = show;
  for (const SettingsTab which : kHidingOrder) {
    if (HubMainTab* tab = settingsTab(which)) tab->showHiddenWidgets(show);
  }
  // Indexed by the tab's enum value, so the entries follow the order of SettingsTab, not
  // kHidingOrder.
  static const char* const kVisibleLogs[] = {"toolbar tab was visible", "mouse tab was visible",
                                             "calibration tab was visible",
                                             "eyetracker tab was visible"};
  for (const SettingsTab which : kHidingOrder) {
    // Only the first tab whose rectangle contains scenePos_ has its cap's hover timeout run again.
    // A position on no tab runs none.
    if (!tabGeometry_[index(which)].contains(scenePos_)) continue;
    qDebug() << kVisibleLogs[index(which)];
    if (HubCap* cap = tabCap(which)) cap->handleHoverTimeout();
    return;
  }
}

// Reapplies screenLayout_ to the window, the tab rectangles, the tabs and their proxies, and the
// strip. Tabs not yet made are skipped.
void Hub::layOutSettingsWindow() {
  const int tabSize = screenLayout_.tabSize;
  setFixedSize(screenLayout_.hubGeometry.size());
  setGeometry(screenLayout_.hubGeometry);
  placeSettingsTabs(tabSize);
  for (int i = 0; i < kSettingsTabCount; ++i) {
    HubMainTab* tab = settingsTabs_[i];
    if (!tab) continue;
    tab->setGeometry(tabGeometry_[i]);
    if (QGraphicsProxyWidget* proxy = tab->graphicsProxyWidget())
      proxy->setGeometry(tabGeometry_[i]);
  }
  layOutCapStrip(tabSize);
  // The Toolbar tab comes into view with its cap's focus, so its editors follow the gaze.
  tabCap(SettingsTab::Toolbar)->handleHoverTimeout();
  const QRect toolbar = tabGeometry_[index(SettingsTab::Toolbar)];
  // With a tab size of 500, the Toolbar tab spans x -500 to -1, and integer division gives a
  // centre of (-250, 249).
  setScenePos(
      QPoint((toolbar.left() + toolbar.right()) / 2, (toolbar.top() + toolbar.bottom()) / 2));
}

}  // namespace ravix
