// The front end's sounds: short tones in the sounds folder beside the program, made by the build
// (sounds/MakeProgramSounds.cpp). The hook library plays the blink and dwell sounds at the
// gesture's progress; the hub plays the double click; the calibration screen plays the ding of a
// done target and the cancel sound when it gives up. A missing file is logged by whoever loads
// it and never stops the program: a sound is feedback, not a condition for going on.
#pragma once

namespace ravix {

// The folder of the sounds, relative to the program's own folder (see ProgramFiles.h).
inline constexpr char kSoundsFolder[] = "./sounds/";

// A normal blink: one tone.
inline constexpr char kBlinkNormalSound[] = "blinkNormal.wav";
// A long blink: a higher tone than a normal one.
inline constexpr char kBlinkLongSound[] = "blinkLong.wav";
// A blink past the cancel time: a lower tone. The calibration screen gives up with it too.
inline constexpr char kBlinkCancelSound[] = "blinkCancel.wav";
// The end of a dwell click: a short tick.
inline constexpr char kDwellClickSound[] = "dwellClick.wav";
// A double click: two ticks.
inline constexpr char kDoubleClickSound[] = "doubleClick.wav";
// A calibration target done: a bell.
inline constexpr char kDingSound[] = "ding.wav";

// Every sound the front end names; the build makes each of them.
inline constexpr const char* kProgramSounds[] = {kBlinkNormalSound, kBlinkLongSound,
                                                 kBlinkCancelSound, kDwellClickSound,
                                                 kDoubleClickSound, kDingSound};

}  // namespace ravix
