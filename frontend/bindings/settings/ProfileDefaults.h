// Returning a profile to its defaults. The profile's settings file is emptied (or, at start, kept
// as it is) and the site-wide defaults of the organisation-wide file are copied into it; the
// readers then write their own defaults, from the table of defaults, for the keys still missing.
// Only the settings file changes: the profile's folder, its calibration files and anything else
// in it are left alone.
//
// Which keys of the organisation-wide file are site-wide defaults: every key except the file's
// own keys (those the table of defaults places in the system file, such as
// Profiles/current_profile), and except a value the table refuses (wrong type or out of range),
// which is logged and left out, so a bad site-wide value never reaches a profile. A key the table
// does not know is copied as it stands.
//
// Any thread, with Settings objects of that thread.
#pragma once

#include "Settings.h"
#include <QStringList>

namespace ravix {

enum class ProfileDefaultsMode {
  // The profile's keys are all removed first: the profile holds the site-wide defaults only.
  Replace,
  // The profile's keys stay; only site-wide defaults the profile lacks are added (the start of
  // a profile whose file is missing or incomplete: nothing the person set is lost).
  FillMissing,
};

struct ProfileDefaultsResult {
  QStringList copied;    // the site-wide keys written into the profile
  QStringList refused;   // site-wide keys left out because the table refuses their value
  bool written = false;  // the profile's file was written (false: its write failed, reported)
};

// Restores `profile` (the profile's settings file; read here without the fallback to the
// organisation-wide file) from `system` and writes it at once (commitSettings). When nothing
// changes, the file is not touched.
ProfileDefaultsResult restoreProfileDefaults(Settings& profile, const Settings& system,
                                             ProfileDefaultsMode mode);

}  // namespace ravix
