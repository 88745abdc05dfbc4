// Opens the full-size image window of the running tracker modally over a parent: on the live
// camera image, or on a frozen one (the calibration screen's target error image).
// MainDialogFullSizeImage is the tracker's; tests give their own.
//
// Threads: user-interface thread only.
#pragma once

#include "FrozenFrame.h"

class QWidget;

namespace vistrel {

class FullSizeImageOpener {
 public:
  virtual ~FullSizeImageOpener() = default;
  // Each returns how the window ended (FullSizeImageResult), or -1 when it did not open (one is
  // open already).
  virtual int OpenLive(QWidget* parent) = 0;
  // `frozen` becomes the frozen image, which the window shows in its frozen view.
  virtual int OpenFrozen(QWidget* parent, FrozenFrame frozen) = 0;
};

}  // namespace vistrel
