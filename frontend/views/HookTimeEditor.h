// The settings window's editor of one of the hook library's own times (blink, long blink and
// dwell time, the three stall times), made from what the library tells about the setting: its
// option list (HookTimeOptions), its start on the profile's value, its title, icon and help, and
// the library's ranges of the blink times, which the blink-time rules keep to.
//
// Hub::addHookTimeSettings asks the hook thread for the information and places the editor on
// the Mouse tab. GUI thread only.
#pragma once

#include "Settings.h"
#include <QString>
#include <QStringList>
#include <memory>

#include "SettingEditWrites.h"
#include "SettingsWidget.h"
#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// The editor of the hook setting `hookName` ("blink_normal_time") stored under `iniKey`, with no
// parent. `info` is the library's information (a zeroed record when the library could not give
// it: the list is then the one option 0, and "  ERROR READING SETTINGS OUT OF Hakmar!" is
// logged at critical level as for any list that lacks the library's default). The stored value
// is read from `profile` through the table of defaults; a value not in the list starts at the
// default option and is not changed in the file.
// The profile keys of the hook library's times, in the order of
// HakmarThread::stallTimeSettingNames: `Blink/blink_normal_time`, `Blink/blink_long_time`,
// `Eye_Dwell/eye_dwell_time`, `mouse_movement_stall_time`, `mouse_click_stall_time`,
// `keyboard_stall_time`.
QStringList hookTimeIniKeys();

std::unique_ptr<SettingsWidget> makeHookTimeEditor(const QString& hookName, const QString& iniKey,
                                                   const Hakmar_Setting_Info& info,
                                                   const BlinkTimeRanges& blinkRanges,
                                                   const Settings& profile);

}  // namespace ravix
