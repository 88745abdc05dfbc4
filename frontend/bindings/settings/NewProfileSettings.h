// What a profile made from the profile in use starts with: the settings that let the person use
// Ravix at all, taken over from the profile in use so that the new profile works for them from
// its first moment. A person who clicks by dwell and made a new profile with the device's defaults
// had a jittering cursor on which no dwell completed, and no way back by gaze.
//
// Taken over: the click method (which gaze events click), the gaze filter (its mode, each mode's
// stability and the filter value the device applies), the eye radii the calibration measured
// (the calibration copied into the new profile was made with them) and the toolbar layout file the
// person chose (the toolbars they know where to find; the default one may lack the buttons they
// use). A value of the profile in use that is not usable (a mode the settings window does not
// offer, a number out of range) gives the table of defaults' value instead; an eye radius or a
// layout without a usable value is left to the new profile's default.
//
// Pure apart from reading `from`; any thread.
#pragma once

#include <QList>
#include <QMap>
#include "Settings.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace ravix {

// The gaze-filter modes the settings window offers, with the device's filter code of each
// (Smart 5, Classic 2) and the one it takes by default.
struct GazeFilterModes {
  QStringList names;
  QMap<QString, int> codes;
  int defaultIndex = 0;
};

// The filter value the device applies for a mode's filter code at a stability (a percentage):
// code 0 none (0); codes 1, 2, 3 and 5 the stability within 0..100; code 4 that scaled to
// 0..10000; nullopt for any other code.
std::optional<int> gazeFilterValueFor(int code, double stability);

// The keys and values to write into a new profile made from `from` (the profile in use), in the
// order to write them.
QList<std::pair<QString, QVariant>> newProfileSettings(const Settings& from,
                                                       const GazeFilterModes& modes);

}  // namespace ravix
