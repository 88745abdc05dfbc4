// The click-method choice of the settings window: how the four choices "None", "Blink", "Blink+"
// and "Dwell" (and "Other", for a profile that has both blink and dwell clicks on) map to the
// three profile keys that tell the hook library which gaze events click, both ways. Pure rules;
// the click-method editor (ClickSettingsWidget) reads and writes the keys with them.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// In option order: the index of a choice is its position in the editor's list.
enum class ClickMethod { None = 0, Blink = 1, BlinkPlus = 2, Dwell = 3, Other = 4 };

// The three profile keys: Blink/enable_blink_click, Blink/enable_long_blink_double_click and
// Eye_Dwell/enable_eye_dwell_click.
struct ClickKeys {
  bool blink = true;
  bool longBlink = false;
  bool dwell = false;
  friend bool operator==(const ClickKeys&, const ClickKeys&) = default;
};

// The choice a profile's keys show. Blink and dwell together are "Other" whatever the long-blink
// key says; neither is "None" whatever it says; a long blink without a blink click counts for
// nothing ("Dwell" with dwell on, "None" without).
ClickMethod clickMethodOf(ClickKeys keys);

// The keys a choice writes; "Other" writes blink and dwell on and long blink off.
ClickKeys clickKeysOf(ClickMethod method);

// "None", "Blink", "Blink+", "Dwell", "Other".
QString clickMethodText(ClickMethod method);

// The option list: the four choices, and "Other" after them when `withOther`.
QStringList clickMethodOptions(bool withOther);

// The choice at `index` of the option list; None for an index outside 0 .. 4.
ClickMethod clickMethodAt(int index);

}  // namespace ravix
