// What the frame thread's calibration-data recorder learns about the calibration screens of the
// process: whether a calibration is being recorded (a screen is open and none of its dialogs)
// and which target the engine samples now. The screens write it; the recorder reads a copy.
//
// Threads: written on the user-interface thread, read on any thread.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include "FrameResults.h"

namespace vistrel {

// A consistent copy for the recorder (FrameResults::SetRecordingSource).
CalibrationRecording CurrentCalibrationRecording();

void SetCalibrationRecording(bool recording);
// The target on screen while the engine samples it; none otherwise.
void SetCalibrationTarget(bool onScreen, LPoint position);

}  // namespace vistrel
