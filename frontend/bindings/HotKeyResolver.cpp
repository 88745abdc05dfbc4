// Reading, registering and dispatching the profile's global hot keys.
#include "HotKeyResolver.h"

#include <QDebug>
#include <QMetaMethod>
#include <QRegularExpression>
#include "Settings.h"
#include <QStringList>
#include <utility>

#include "UserNotices.h"
#include "VocabularyNames.h"

namespace ravix {
namespace {

// Pairs a function name as written in the profile's "HotKeys" group (after hotKeyHubSlot
// normalises it) with the normalised signature of the hub slot it calls.
struct HotKeyFunction {
  const char* name;
  const char* hubSlot;
};

// Searched front to back by hotKeyHubSlot; a name listed twice would only ever reach its first
// slot.
constexpr HotKeyFunction kFunctions[] = {
    {"calibration", "doZuntCal()"},
    {"update_calibration", "doSingleCal()"},
    {"settings", "showHub()"},
    {"live_view", "doLiveViewShow()"},
    {"toggle_eye_tracking", "doTogglePausePlay()"},
    {"help", "doShowDocsAction()"},
    {"sleep_ravix", "handlePowerSleep()"},
    {"wake_up_ravix", "handlePowerResume()"},
    {"toggle_sleep_ravix", "toggleSleepRavix()"},
    {"toggle_scrolling", "toggleScrolling()"},
    {"toggle_h_scrolling", "toggleHScrolling()"},
    {"toggle_all_scrolling", "toggleAllScrolling()"},
    {"do_scroll_left", "doScrollLeft()"},
    {"do_scroll_right", "doScrollRight()"},
    {"do_scroll_up", "doScrollUp()"},
    {"do_scroll_down", "doScrollDown()"},
    {"toggle_hide_cursor", "toggleHideCursor()"},
    {"toggle_zoom", "toggleZoom()"},
    {"toggle_scroll_with_target", "toggleScrollWithTarget()"},
    {"toggle_on_screen_keyboard", "doToggleOSK()"},
    {"toggle_dwell_or_blink", "toggleDwellOrBlink()"},
    {"toggle_blink", "toggleBlink()"},
    {"enqueue_right_click", "enqueueRightClick()"},
    {"enqueue_free_drag_click", "enqueueFreeDragClick()"},
    {"enqueue_straight_drag_click", "enqueueStraightDragClick()"},
    {"toggle_shift", "toggleShift()"},
    {"toggle_ctrl", "toggleCtrl()"},
    {"show_system_tray_menu", "showTrayPopUp()"},
    {"exit", "close()"},
};

// The cases are the left and right key of each modifier, as KeyNames.cpp names them (91 LWIN, 160
// LSHIFT and so on), so either hand's key gives the same flag. Any other code is a plain key and
// gives 0.
int modifierOf(VKeyCode code) {
  switch (code) {
    case 91:
    case 92:
      return HAKMAR_FLAG_WIN;
    case 160:
    case 161:
      return HAKMAR_FLAG_SHIFT;
    case 162:
    case 163:
      return HAKMAR_FLAG_CTRL;
    case 164:
    case 165:
      return HAKMAR_FLAG_ALT;
    default:
      return 0;
  }
}

// A value without a key read as a whole number: hexadecimal first, then decimal.
void readAsNumber(const QString& value, ParsedHotKey& parsed) {
  // Reached only when no part of the value gave a key, so the whole value must be a bare number.
  // Hexadecimal wins: "41" gives 0x41 = 65. "250" fails as hex (0x250 = 592) and becomes decimal
  // 250.
  bool isNumber = false;
  const uint hex = value.toUInt(&isNumber, 16);
  if (isNumber && hex < 255) {
    parsed.key = hex;
    parsed.ok = true;
    qDebug() << "It was a hex number" << Qt::hex << hex;
    return;
  }
  const uint decimal = value.toUInt(&isNumber, 10);
  if (isNumber && value.size() > 1 && decimal < 255) {
    parsed.key = decimal;
    parsed.ok = true;
    qDebug() << "It was a decimal number???" << Qt::hex << decimal;
  }
}

// Connects the hot key to the hub's slot; false when the hub has no such slot.
bool connectToHub(MyHotKey& hotKey, QObject& hub, const QByteArray& slotSignature) {
  // indexOfMethod matches the exact signature text, so the table's entries must be written the way
  // Qt normalises them, such as "doZuntCal()".
  const int slotIndex = hub.metaObject()->indexOfMethod(slotSignature.constData());
  if (slotIndex < 0) return false;
  const QMetaMethod signal = QMetaMethod::fromSignal(&MyHotKey::doAction);
  return QObject::connect(&hotKey, signal, &hub, hub.metaObject()->method(slotIndex));
}

}  // namespace

ParsedHotKey parseHotKey(const QString& value) {
  static const QRegularExpression separators(QStringLiteral("\\W+"));
  ParsedHotKey parsed;
  parsed.ok = true;
  // Separators are runs of non-word characters, so "Ctrl+Shift+F5" gives Ctrl (Ctrl flag), Shift
  // (Shift flag) and F5 (112 + 4 = 116). A key written "+" is lost as a separator, while "_" stays
  // inside "Browser_Back". Each error overwrites the last errorText.
  for (const QString& part : value.split(separators, Qt::SkipEmptyParts)) {
    const VKeyCode code = keyCodeFromName(part);
    if (code == 0) {
      parsed.errorText = QStringLiteral("Failed to parse the key: ") + part +
                         QStringLiteral(" in the shortcut ") + value + QLatin1Char('.');
      parsed.ok = false;
    } else if (const int modifier = modifierOf(code)) {
      parsed.modifiers |= modifier;
    } else if (parsed.key == 0) {
      parsed.key = code;
    } else {
      parsed.errorText =
          QStringLiteral("Error: Too many keys associated with shortcut ") + value + '.';
      parsed.ok = false;
    }
  }
  // Not reached when a part gave a key, so "Ctrl+250" fails on its part "250" and never tries the
  // number.
  if (parsed.key == 0) readAsNumber(value, parsed);
  if (parsed.key == 0) {
    parsed.errorText =
        QStringLiteral("Error: At least one valid key is required for a HotKey: ") + value + '.';
    parsed.ok = false;
  }
  return parsed;
}

QByteArray hotKeyHubSlot(const QString& name) {
  // " Toggle Zoom" becomes "toggle_zoom", which finds "toggleZoom()".
  const QString normalised = name.toLower().trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
  for (const HotKeyFunction& function : kFunctions) {
    if (normalised == QLatin1String(function.name)) return QByteArray(function.hubSlot);
  }
  return {};
}

HotKeyResolver::HotKeyResolver(QObject* hub, GlobalHotKeyRegistrar& registrar, UserNotices& notices,
                               QObject* parent)
    : QObject(parent), valuesRead_(profileHotKeyValues()) {
  QStringList invalid;
  for (auto it = valuesRead_.constBegin(); it != valuesRead_.constEnd(); ++it) {
    const QString& name = it.key();
    const QString& value = it.value();
    // An empty value turns a function off without being reported.
    if (value.isEmpty()) continue;
    const QByteArray slot = hotKeyHubSlot(name);
    const ParsedHotKey parsed = parseHotKey(value);
    // Built before the checks because connectToHub needs the object; on every continue below it is
    // destroyed with its connection.
    auto hotKey = std::make_unique<MyHotKey>(parsed.modifiers, parsed.key);
    // The slot is checked before the parse result, so an unknown function name is reported as
    // unavailable even when its combination is also wrong.
    if (slot.isEmpty() || hub == nullptr || !connectToHub(*hotKey, *hub, slot)) {
      invalid << name + QStringLiteral(" - ") + tr("function not available");
      continue;
    }
    if (!parsed.ok) {
      qCritical().noquote() << parsed.errorText;
      invalid << name + QStringLiteral(" - ") + parsed.errorText;
      continue;
    }
    // Registration happens last, so a combination is only taken from the library once it has a
    // working slot and a valid key. A kept hot key is always registered, which is what unregister
    // relies on.
    if (!registrar.addGlobalHotKey(parsed.modifiers, parsed.key)) {
      invalid << name + QStringLiteral("Error: ") + value + QStringLiteral(" is already in use");
      continue;
    }
    hotKeys_.push_back(std::move(hotKey));
  }
  // All invalid entries go out in one warning, each on its own indented line.
  if (!invalid.isEmpty()) {
    notices.warning(tr("The following HotKeys are invalid:") + QStringLiteral("\n\t") +
                    invalid.join(QStringLiteral("\n\t")));
  }
}

QMap<QString, QString> profileHotKeyValues() {
  Settings settings;
  settings.beginGroup(QStringLiteral("HotKeys"));
  QMap<QString, QString> values;
  // QMap keeps names sorted, so the resolver handles functions alphabetically, not in file order.
  for (const QString& name : settings.childKeys()) {
    values.insert(name, settings.value(name).toString());
  }
  return values;
}

void HotKeyResolver::unregister(GlobalHotKeyRegistrar& registrar) const {
  for (const std::unique_ptr<MyHotKey>& hotKey : hotKeys_) {
    registrar.removeGlobalHotKey(hotKey->modifiers(), hotKey->key());
  }
}

HotKeyResolver::~HotKeyResolver() {
  for (std::unique_ptr<MyHotKey>& hotKey : hotKeys_) hotKey->disconnect(this);
}

void HotKeyResolver::handleHotKey(Hakmar_Flags flags, VKeyCode vk) {
  // Only the modifier bits are compared, so other flag bits from the hook thread do not stop a
  // match.
  const int modifiers = flags & HAKMAR_FLAG_MODIFIER_MASK;
  for (const std::unique_ptr<MyHotKey>& hotKey : hotKeys_) {
    if (hotKey->modifiers() == modifiers && hotKey->key() == vk) hotKey->selected();
  }
}

}  // namespace ravix
