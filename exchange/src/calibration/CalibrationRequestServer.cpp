// The tracker's side of the client calibration request box: executes the command that a client
// program left in the box, on the frame thread, at the end of every sendImageData.
//
// Not served yet: until the request box is built, a command waits in the box untouched and a
// client's request times out, as it would with no tracker running.
#include "CalibrationEngine.h"

void CalibrationEngine::serveRequestBoxLocked() {}
