// The click-method choices and their three profile keys.
#include "ClickMethod.h"

namespace ravix {

// Blink and dwell together are checked first, so both on gives Other whatever the long-blink key
// says; for example, blink true, long true and dwell true gives Other, not BlinkPlus.
ClickMethod clickMethodOf(ClickKeys keys) {
  if (keys.blink && keys.dwell) return ClickMethod::Other;
  // Long blink only matters here, once blink is known to be on and dwell off.
  if (keys.blink) return keys.longBlink ? ClickMethod::BlinkPlus : ClickMethod::Blink;
  // Reached only with blink off, so a stored long-blink key is ignored and gives plain Dwell.
  if (keys.dwell) return ClickMethod::Dwell;
  return ClickMethod::None;
}

// Each choice's keys read back to the same choice through clickMethodOf, so a write followed by a
// read keeps the selection.
ClickKeys clickKeysOf(ClickMethod method) {
  switch (method) {
    case ClickMethod::None:
      return {.blink = false, .longBlink = false, .dwell = false};
    case ClickMethod::Blink:
      return {.blink = true, .longBlink = false, .dwell = false};
    case ClickMethod::BlinkPlus:
      return {.blink = true, .longBlink = true, .dwell = false};
    case ClickMethod::Dwell:
      return {.blink = false, .longBlink = false, .dwell = true};
    case ClickMethod::Other:
      // Other is written as blink and dwell both on with long blink off, the smallest set that
      // still reads back as Other.
      return {.blink = true, .longBlink = false, .dwell = true};
  }
  // Reached only for a value outside the five enumerators, which gets the same all-off keys as
  // None.
  return {.blink = false, .longBlink = false, .dwell = false};
}

QString clickMethodText(ClickMethod method) {
  switch (method) {
    case ClickMethod::None:
      return QStringLiteral("None");
    case ClickMethod::Blink:
      return QStringLiteral("Blink");
    case ClickMethod::BlinkPlus:
      return QStringLiteral("Blink+");
    case ClickMethod::Dwell:
      return QStringLiteral("Dwell");
    case ClickMethod::Other:
      return QStringLiteral("Other");
  }
  return {};
}

QStringList clickMethodOptions(bool withOther) {
  QStringList options;
  // The loop order follows the enum values, so an option's position in the list equals its
  // ClickMethod number.
  for (ClickMethod method : {ClickMethod::None, ClickMethod::Blink, ClickMethod::BlinkPlus,
                             ClickMethod::Dwell}) {
    options << clickMethodText(method);
  }
  // Other is appended last, at index 4, which matches ClickMethod::Other.
  if (withOther) options << clickMethodText(ClickMethod::Other);
  return options;
}

ClickMethod clickMethodAt(int index) {
  // The upper bound is Other's value, 4, so -1 and 5 both fall back to None.
  if (index < 0 || index > static_cast<int>(ClickMethod::Other)) return ClickMethod::None;
  return static_cast<ClickMethod>(index);
}

}  // namespace ravix
