// The exit codes with which the front end's event loop ends. 0 is a normal end, 12 asks the
// program to start a new pass in the same process; the others are failures that the program
// passes on as its own exit code.
#pragma once

namespace ravix {

enum class RavixExitCode : int {
  Normal = 0,
  DeviceLibraryIncomplete = 3,  // the device library lacks a required entry point
  CalibrationKeepsFailing = 4,  // the device kept answering internal errors while calibrating
  // The main window could not be built, or the instance lock could not be made while no other
  // copy runs; the program ended with a message.
  StartFailed = 5,
  // The exit could not finish in order: the hook thread did not stop within its time limit, the
  // settings could not be written, or a step of the exit failed. What could be saved is saved.
  ExitIncomplete = 6,
  // The display went away (the X server ended, as at a logout): the program ended in order
  // without it, having saved what its close saves and stopped its hook thread.
  DisplayLost = 7,
  Restart = 12,
};

}  // namespace ravix
