// The button-id vocabulary of the layout files and the factory that makes buttons from it.
#include "ButtonIds.h"

#include <QFileInfo>
#include <QtDebug>
#include <cmath>

#include "ActionWidgets.h"
#include "ClickTriggerWidgets.h"
#include "ProgramFiles.h"
#include "RavixKeyStrokeWidget.h"
#include "RavixSetScrollingTargetWidget.h"
#include "RavixZoomClickWidget.h"
#include "ToggleWidgets.h"

namespace ravix {
namespace {

// Key code passed to RavixToggleVKeyClick by the TOGGLE_ENTER_CLICKING branch.
constexpr VKeyCode kEnterKey = 13;

// Each entry holds, in this order, the upper-case id, the class built, the image file, the title,
// and the manager signal it relays to. The signal is null where no relay is listed. The title is
// null exactly for the six ids that takesArguments accepts. OSK and ON_SCREEN_KEYBOARD are two ids
// for the same button. RESIZE_ACTIVE_WINDOW's image is only a prefix, which createNamedButton
// completes from the alignment text.
constexpr ButtonIdEntry kNamedIds[] = {
    {"PAUSE_EYE_TRACKING", "ravix::RavixPausePlayActionWidget", "Icon_Pause_EyeTracking.png",
     "Pause Eye Tracking", "doTogglePausePlay()"},
    {"DWELL_OR_BLINK", "ravix::RavixDwellOrBlinkWidget", "Icon_dwell.png", "Dwell or Blink Switch",
     "doSwitchTo(Hakmar_Event)"},
    {"TOGGLE_HIDE_CURSOR", "ravix::RavixToggleHideCursor", "Icon_toggle_hide_cursor.png",
     "Toggle Hide Cursor", "doHideCursor(bool)"},
    {"TOGGLE_HELP_MODE", "ravix::RavixHelpWidget", "Icon_Help.png", "Toggle Help Mode", nullptr},
    {"SHOW_LIVE_VIEW", "ravix::RavixLiveViewActionWidget", "Icon_LiveImage.png", "Show Live View",
     "doLiveViewShow()"},
    {"DO_CALIBRATION_UPDATE", "ravix::RavixSingleCalibrateActionWidget",
     "Icon_CalibrationUpdate.png", "Do Calibration Update", "doSingleCal()"},
    {"DO_CALIBRATION", "ravix::RavixCalibrateActionWidget", "Icon_Calibration.png",
     "Do Calibration", "doZuntCalLaunch()"},
    {"LEFT_CLICK", "ravix::RavixLeftClickTriggerWidget", "Icon_Mouse_LeftClick.png", "Left Click",
     nullptr},
    {"TOGGLE_SCROLLING", "ravix::RavixScrollWidget", "Icon_Scroll.png", "Toggle Scroll", nullptr},
    {"TOGGLE_HORIZONTAL_SCROLLING", "ravix::RavixHScrollWidget", "Icon_HScroll.png",
     "Toggle Horizontal Scroll", nullptr},
    {"TOGGLE_BIDIRECTIONAL_SCROLLING", "ravix::RavixAllScrollWidget", "Icon_AllScroll.png",
     "Toggle Bidirectional Scroll", nullptr},
    {"RIGHT_CLICK", "ravix::RavixRightClickTriggerWidget", "Icon_Mouse_RightClick.png",
     "Right Click", nullptr},
    {"DOUBLE_LEFT_CLICK", "ravix::RavixDoubleLeftClickTriggerWidget",
     "Icon_Mouse_DoubleLeftClick.png", "Double Click", nullptr},
    {"TRIPLE_LEFT_CLICK", "ravix::RavixTripleLeftClickTriggerWidget",
     "Icon_Mouse_TripleLeftClick.png", "Triple Click", nullptr},
    {"ZOOM_CLICK", "ravix::RavixZoomClickWidget", "Icon_ZoomClick.png", "Zoom Click", nullptr},
    {"MINIMIZE_ACTIVE_WINDOW", "ravix::RavixMinimizeActionWidget", "Icon_Minimize.png",
     "Minimize Active Window", "doMinimizeForegroundWindow()"},
    {"SHOW_SETTINGS", "ravix::RavixEditSondrel2SettingsActionWidget", "settings.png",
     "Show Settings", "showHub()"},
    {"SWITCH_APPLICATION", "ravix::RavixAltTabActionWidget", "Icon_AltTab.png",
     "Switch Application", "doCtrlAltTab()"},
    {"CLOSE_ACTIVE_WINDOW", "ravix::RavixExitActionWidget", "Icon_CloseWindow.png",
     "Close Active Window", "doExitForegroundWindow()"},
    {"OSK", "ravix::RavixShowHideOSK", "keyboardRowIcon.png", "On Screen Keyboard",
     "doToggleOSK()"},
    {"ON_SCREEN_KEYBOARD", "ravix::RavixShowHideOSK", "keyboardRowIcon.png", "On Screen Keyboard",
     "doToggleOSK()"},
    {"OPEN_URL", "ravix::RavixOpenUrlWidget", "kIcon_open_url.png", nullptr,
     "launchExe(bool,QString)"},
    {"RESIZE_ACTIVE_WINDOW", "ravix::RavixResizeActionWidget", "kIcon_resize_", nullptr,
     "doResizeForegroundWindow(Qt::Alignment)"},
    {"SCROLL_UP", "ravix::RavixSingleShotScrollWidget", "kIcon_scroll_up.png", nullptr,
     "doSmoothScroll(qreal)"},
    {"SCROLL_DOWN", "ravix::RavixSingleShotScrollWidget", "kIcon_scroll_down.png", nullptr,
     "doSmoothScroll(qreal)"},
    {"SCROLL_LEFT", "ravix::RavixSingleShotScrollWidget", "kIcon_scroll_left.png", nullptr,
     "doSmoothHScroll(qreal)"},
    {"SCROLL_RIGHT", "ravix::RavixSingleShotScrollWidget", "kIcon_scroll_right.png", nullptr,
     "doSmoothHScroll(qreal)"},
    {"SET_SCROLLING_TARGET", "ravix::RavixSetScrollingTargetWidget", "kIcon_scroll_set_target.png",
     "Set Target Scrolling", nullptr},
    {"FREE_DRAG_CLICK", "ravix::RavixDragClickTriggerWidget", "Icon_Mouse_DragClick.png",
     "Free Drag", nullptr},
    {"SHOW_DESKTOP", "ravix::RavixShowDesktopWidget", "user-desktop.png", "Show Desktop",
     "doShowDesktop()"},
    {"TOGGLE_TOOLBAR_LOCK", "ravix::RavixLockToolbarWidget", "Icon_Lock.png", "Toggle Toolbar Lock",
     "setLock(bool)"},
    {"STRAIGHT_DRAG_CLICK", "ravix::RavixStraightDragTriggerWidget",
     "Icon_Mouse_StraghtLineDrag.png", "Straight Drag", nullptr},
    {"DO_COPY", "ravix::RavixCopyWidget", "Icon_Copy.png", "Do Copy", "doCopy()"},
    {"DO_PASTE", "ravix::RavixPasteWidget", "Icon_Paste.png", "Do Paste", "doPaste()"},
    {"SHOW_FILE_EXPLORER", "ravix::RavixOSExploreWidget", "explorer.ico", "Show File Explorer",
     "doOSExplore()"},
    {"MAXIMIZE_ACTIVE_WINDOW", "ravix::RavixMaximizeActionWidget", "Icon_Restore.png",
     "Maximize Active Window", "doMaximizeForegroundWindow()"},
    {"TOGGLE_SPACEBAR_CLICKING", "ravix::RavixSetVKeyWidget", "Icon_KeyboardClick.png",
     "Toggle Spacebar Clicking", "doSetVKey(bool)"},
    {"TOGGLE_ENTER_CLICKING", "ravix::RavixToggleVKeyClick", "Icon_toggle_vkey_click.png",
     "Toggle Keyboard Click", "doSetVKey(bool,VKeyCode)"},
    {"TOGGLE_TOOLBAR_POSITION", "ravix::RavixMoveToolbarWidget", "Icon_MoveRavixScreen.png",
     "Toggle Toolbar Position", "doMoveToolbar()"},
    {"TOGGLE_CTRL_KEY_LOCK", "ravix::RavixCtrlWidget", "Icon_Ctrl.png", "Toggle Ctrl Key Lock",
     "doCtrl(bool)"},
    {"TOGGLE_SHIFT_KEY_LOCK", "ravix::RavixShiftWidget", "Icon_Shift.png", "Toggle Shift Key Lock",
     "doShift(bool)"},
};

// Message given to the placeholder for horizontal or bidirectional toggles and for SCROLL_LEFT or
// SCROLL_RIGHT when the conditions rule them out.
const QString kNoHorizontalScrolling =
    QStringLiteral("Horizontal scrolling is not supported on XP.");

// The path stays relative, so "Icon_Copy.png" becomes "./images/Icon_Copy.png". Only
// keyStrokePicture resolves it with programFile to check that the file exists.
QString imagePath(const QString& file) { return QStringLiteral("./images/") + file; }

// The dummy's name comes from titleFromId, so "TOGGLE_SCROLLING" becomes "toggle scrolling". A
// null message leaves the dummy's own default untouched.
std::unique_ptr<RavixWidget> placeholder(const QString& idText, const QString& icon,
                                         const QString* message) {
  auto dummy = std::make_unique<RavixDummyWidget>(titleFromId(idText), icon, nullptr);
  if (message) dummy->setMessage(*message);
  return dummy;
}

// The button of a named id, or null for an id that is not named.
std::unique_ptr<RavixWidget> createNamedButton(const QString& idText, const ButtonIdEntry& entry,
                                               const ButtonArguments& args,
                                               const ButtonConditions& conditions) {
  // Branches compare the table's upper-case id, so the layout's spelling case does not matter.
  // idText is passed on only for placeholder titles.
  const QString id = QLatin1String(entry.id);
  // Every branch uses this path except RESIZE_ACTIVE_WINDOW, which builds its own.
  const QString icon = imagePath(QLatin1String(entry.iconFile));
  if (id == QLatin1String("PAUSE_EYE_TRACKING"))
    return std::make_unique<RavixPausePlayActionWidget>(icon, nullptr);
  if (id == QLatin1String("DWELL_OR_BLINK"))
    return std::make_unique<RavixDwellOrBlinkWidget>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_HIDE_CURSOR"))
    return std::make_unique<RavixToggleHideCursor>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_HELP_MODE"))
    return std::make_unique<RavixHelpWidget>(icon, nullptr);
  if (id == QLatin1String("SHOW_LIVE_VIEW"))
    return std::make_unique<RavixLiveViewActionWidget>(icon, nullptr);
  if (id == QLatin1String("DO_CALIBRATION_UPDATE"))
    return std::make_unique<RavixSingleCalibrateActionWidget>(icon, nullptr);
  if (id == QLatin1String("DO_CALIBRATION"))
    return std::make_unique<RavixCalibrateActionWidget>(icon, nullptr);
  if (id == QLatin1String("LEFT_CLICK"))
    return std::make_unique<RavixLeftClickTriggerWidget>(icon, nullptr);
  // Disabled scrolling gives a placeholder with no message, unlike the horizontal cases below.
  if (id == QLatin1String("TOGGLE_SCROLLING")) {
    if (!conditions.scrollingEnabled) return placeholder(idText, icon, nullptr);
    return std::make_unique<RavixScrollWidget>(icon, nullptr);
  }
  if (id == QLatin1String("TOGGLE_HORIZONTAL_SCROLLING") ||
      id == QLatin1String("TOGGLE_BIDIRECTIONAL_SCROLLING")) {
    // Either missing condition yields the same placeholder and message, even when scrolling as a
    // whole is disabled.
    if (!conditions.scrollingEnabled || !conditions.horizontalScrollingSupported) {
      return placeholder(idText, icon, &kNoHorizontalScrolling);
    }
    if (id == QLatin1String("TOGGLE_HORIZONTAL_SCROLLING"))
      return std::make_unique<RavixHScrollWidget>(icon, nullptr);
    return std::make_unique<RavixAllScrollWidget>(icon, nullptr);
  }
  if (id == QLatin1String("RIGHT_CLICK"))
    return std::make_unique<RavixRightClickTriggerWidget>(icon, nullptr);
  if (id == QLatin1String("DOUBLE_LEFT_CLICK"))
    return std::make_unique<RavixDoubleLeftClickTriggerWidget>(icon, nullptr);
  if (id == QLatin1String("TRIPLE_LEFT_CLICK"))
    return std::make_unique<RavixTripleLeftClickTriggerWidget>(icon, nullptr);
  if (id == QLatin1String("ZOOM_CLICK"))
    return std::make_unique<RavixZoomClickWidget>(icon, nullptr);
  if (id == QLatin1String("MINIMIZE_ACTIVE_WINDOW"))
    return std::make_unique<RavixMinimizeActionWidget>(icon, nullptr);
  if (id == QLatin1String("SHOW_SETTINGS"))
    return std::make_unique<RavixEditSondrel2SettingsActionWidget>(icon, nullptr);
  if (id == QLatin1String("SWITCH_APPLICATION"))
    return std::make_unique<RavixAltTabActionWidget>(icon, nullptr);
  if (id == QLatin1String("CLOSE_ACTIVE_WINDOW"))
    return std::make_unique<RavixExitActionWidget>(icon, nullptr);
  if (id == QLatin1String("OSK") || id == QLatin1String("ON_SCREEN_KEYBOARD"))
    return std::make_unique<RavixShowHideOSK>(icon, nullptr);
  if (id == QLatin1String("OPEN_URL"))
    return std::make_unique<RavixOpenUrlWidget>(args.url, args.is64, icon, nullptr);
  // The image name is built from the alignment text, so alignmentText "top" gives
  // "./images/kIcon_resize_top.png".
  if (id == QLatin1String("RESIZE_ACTIVE_WINDOW")) {
    return std::make_unique<RavixResizeActionWidget>(
        imagePath(QStringLiteral("kIcon_resize_") + args.alignmentText + QStringLiteral(".png")),
        nullptr, args.alignment, args.alignmentText);
  }
  // Only the four SCROLL_ ids can reach this branch. SET_SCROLLING_TARGET does not share the
  // prefix. SCROLL_UP and SCROLL_DOWN stay available without horizontal support.
  if (id.startsWith(QLatin1String("SCROLL_"))) {
    const bool up = id == QLatin1String("SCROLL_UP");
    const bool left = id == QLatin1String("SCROLL_LEFT");
    const bool vertical = up || id == QLatin1String("SCROLL_DOWN");
    if (!vertical && !conditions.horizontalScrollingSupported) {
      return placeholder(idText, icon, &kNoHorizontalScrolling);
    }
    // The sign of args.lines is ignored and the id alone picks it. With lines -3, SCROLL_UP and
    // SCROLL_LEFT get 3, while SCROLL_DOWN and SCROLL_RIGHT get -3.
    const double amount = (up || left) ? std::abs(args.lines) : -std::abs(args.lines);
    return std::make_unique<RavixSingleShotScrollWidget>(icon, amount, vertical);
  }
  if (id == QLatin1String("SET_SCROLLING_TARGET"))
    return std::make_unique<RavixSetScrollingTargetWidget>(icon, nullptr);
  if (id == QLatin1String("FREE_DRAG_CLICK"))
    return std::make_unique<RavixDragClickTriggerWidget>(icon, nullptr);
  if (id == QLatin1String("SHOW_DESKTOP"))
    return std::make_unique<RavixShowDesktopWidget>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_TOOLBAR_LOCK"))
    return std::make_unique<RavixLockToolbarWidget>(icon, nullptr);
  if (id == QLatin1String("STRAIGHT_DRAG_CLICK"))
    return std::make_unique<RavixStraightDragTriggerWidget>(icon, nullptr);
  if (id == QLatin1String("DO_COPY")) return std::make_unique<RavixCopyWidget>(icon, nullptr);
  if (id == QLatin1String("DO_PASTE")) return std::make_unique<RavixPasteWidget>(icon, nullptr);
  if (id == QLatin1String("SHOW_FILE_EXPLORER"))
    return std::make_unique<RavixOSExploreWidget>(icon, nullptr);
  if (id == QLatin1String("MAXIMIZE_ACTIVE_WINDOW"))
    return std::make_unique<RavixMaximizeActionWidget>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_SPACEBAR_CLICKING"))
    return std::make_unique<RavixSetVKeyWidget>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_ENTER_CLICKING"))
    return std::make_unique<RavixToggleVKeyClick>(kEnterKey, icon, nullptr);
  if (id == QLatin1String("TOGGLE_TOOLBAR_POSITION"))
    return std::make_unique<RavixMoveToolbarWidget>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_CTRL_KEY_LOCK"))
    return std::make_unique<RavixCtrlWidget>(icon, nullptr);
  if (id == QLatin1String("TOGGLE_SHIFT_KEY_LOCK"))
    return std::make_unique<RavixShiftWidget>(icon, nullptr);
  // Reached only by a table id that no branch handles. createButton then tries the key-stroke ids.
  return nullptr;
}

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const ButtonIdEntry> namedButtonIds() { return kNamedIds; }

// The comparison is exact and case-sensitive, so callers must upper-case first, as createButton
// does. A linear scan returns the first matching entry, or null.
const ButtonIdEntry* findNamedButtonId(const QString& upperId) {
  for (const ButtonIdEntry& entry : kNamedIds) {
    if (upperId == QLatin1String(entry.id)) return &entry;
  }
  return nullptr;
}

// Trims, lower-cases and turns underscores into spaces, so " DO_COPY " becomes "do copy". Empty
// parts are kept, so "A__B" becomes "a  b" with two spaces.
QString titleFromId(const QString& id) {
  return id.trimmed().toLower().split(QLatin1Char('_')).join(QLatin1Char(' '));
}

// The id is lower-cased but not trimmed, so "FIND" becomes "./images/kIcon_find.png".
QString keyStrokeIconPath(const QString& id) {
  return imagePath(QStringLiteral("kIcon_") + id.toLower() + QStringLiteral(".png"));
}

namespace {

// What a key-stroke button shows when no picture of its own ships.
QString keyboardFallbackPicture() { return imagePath(QStringLiteral("keyboardRowIcon.png")); }

}  // namespace

// Existence is checked on the path resolved by programFile, but the relative path is what gets
// returned. A missing file is logged and the keyboard picture is returned instead.
QString keyStrokePicture(const QString& id) {
  const QString own = keyStrokeIconPath(id);
  if (QFileInfo(programFile(own)).isFile()) return own;
  qDebug().noquote() << "No picture" << own << "for the key-stroke button" << id
                     << "ships: it shows the keyboard's with its keys";
  return keyboardFallbackPicture();
}

namespace {

// The caption is laid over the keyboard picture whether or not the button's own picture was found.
std::unique_ptr<RavixWidget> makeKeyStrokeButton(const QString& keys, const QString& idText) {
  auto button = std::make_unique<RavixKeyStrokeWidget>(keys, titleFromId(idText),
                                                       keyStrokePicture(idText), nullptr);
  button->captionOver(keyboardFallbackPicture());
  return button;
}

}  // namespace

// The text is lower-cased and trimmed, then matched by substring. One horizontal flag is picked
// with left first, then right, then hcenter, and the vertical flags are ORed. A bare "center"
// replaces everything with AlignCenter. "tall" and "wide" replace everything with their masks.
// "Top Left" gives AlignLeft|AlignTop. "hcenter top" keeps AlignHCenter|AlignTop because "center"
// alone is excluded there. Text matching no word gives an empty alignment.
ParsedAlignment parseAlignment(const QString& alignText) {
  ParsedAlignment parsed{alignText.toLower().trimmed(), {}};
  const QString& t = parsed.text;
  const auto has = [&t](const char* word) { return t.contains(QLatin1String(word)); };
  int flags = 0;
  if (has("left")) {
    flags |= Qt::AlignLeft;
  } else if (has("right")) {
    flags |= Qt::AlignRight;
  } else if (has("hcenter")) {
    flags |= Qt::AlignHCenter;
  }
  if (has("top")) flags |= Qt::AlignTop;
  if (has("bottom")) flags |= Qt::AlignBottom;
  if (has("vcenter")) flags |= Qt::AlignVCenter;
  if (has("center") && !has("hcenter") && !has("vcenter")) {
    flags = Qt::AlignCenter;
  } else if (has("tall")) {
    flags = kLayoutVerticalMask;
  } else if (has("wide")) {
    flags = kLayoutHorizontalMask;
  }
  parsed.alignment = Qt::Alignment(flags);
  return parsed;
}

// Exactly the six ids whose table entries have no title.
bool takesArguments(const QString& upperId) {
  return upperId == QLatin1String("OPEN_URL") || upperId == QLatin1String("RESIZE_ACTIVE_WINDOW") ||
         upperId == QLatin1String("SCROLL_UP") || upperId == QLatin1String("SCROLL_DOWN") ||
         upperId == QLatin1String("SCROLL_LEFT") || upperId == QLatin1String("SCROLL_RIGHT");
}

// The named table is tried first, then the key-stroke ids. Anything else becomes a custom
// key-stroke button with empty keys, so a button is always returned.
std::unique_ptr<RavixWidget> createButton(const QString& idText, const ButtonArguments& arguments,
                                          const ButtonConditions& conditions) {
  const QString upperId = idText.toUpper();
  if (const ButtonIdEntry* entry = findNamedButtonId(upperId)) {
    if (auto button = createNamedButton(idText, *entry, arguments, conditions)) return button;
  }
  if (const KeyStrokeId* keyStroke = findKeyStrokeId(upperId)) {
    return makeKeyStrokeButton(QLatin1String(keyStroke->keys), idText);
  }
  // The log line names the derived title of the unknown id.
  qDebug().noquote() << "Custom Action " + titleFromId(idText);
  return makeKeyStrokeButton(QString(), idText);
}

}  // namespace ravix
