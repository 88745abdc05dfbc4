// Compares the image processor's eyes with the ground truth, frame by frame, and reports the
// error distribution of every axis: the pupil after each stage of its search (the row scan's
// chord midpoints for x, the column scan's for y, each scan's circle fit, the final centre after
// the refinement), the glints, how often each visible eye was found, sides given to the wrong
// eye and eyes reported where there is none. The diagnostic tool prints it; the tests check it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "FrameTruthRecord.h"

namespace vistrel {

class CImageProc;

// Errors of one quantity (found value - truth), in pixels.
class ErrorSeries {
 public:
  void Add(double error) { errors_.push_back(error); }
  int count() const { return static_cast<int>(errors_.size()); }
  double Mean() const;
  double Rms() const;
  double MaxAbs() const;
  // The absolute error that this share (0..1) of the errors do not exceed.
  double AbsQuantile(double share) const;
  // The share of errors within +-limit.
  double ShareWithin(double limit) const;

 private:
  std::vector<double> errors_;
};

class AccuracyTable {
 public:
  enum Quantity {
    kPupilX,        // final
    kPupilY,        // final, after the centre refinement
    kRowChordX,     // row scan: mean chord midpoint
    kColumnChordY,  // column scan: mean chord midpoint
    kRowFitY,       // row scan: circle fit across the rows
    kColumnFitX,    // column scan: circle fit across the columns
    kGlintX,        // both glints
    kGlintY,
    kQuantityCount
  };

  struct SideCounts {
    int visible = 0;       // open, pupil wholly in view and uncovered, both glints visible
    int foundVisible = 0;  // of those, found on this side
    int partlyHidden = 0;  // open and in view, but the pupil partly covered or a glint hidden
    int foundPartlyHidden = 0;
    int absent = 0;          // closed, or its pupil centre outside the image
    int reportedAbsent = 0;  // found on this side while absent
    int wrongEye = 0;        // found on this side but nearer the other eye
  };

  // Adds one processed frame.
  void Add(const CImageProc& processor, const FrameTruthRecord& truth);

  const ErrorSeries& errors(int side, Quantity q) const { return errors_[side][q]; }
  const ErrorSeries& partlyHiddenPupilErrors(int side) const { return hiddenErrors_[side]; }
  const SideCounts& counts(int side) const { return counts_[side]; }
  int frames() const { return frames_; }

  // The table as text, each line starting with "# ".
  void Print(std::FILE* out) const;

  // An eye is visible for the 1-pixel comparison when open, wholly in the frame, at least this
  // share of its pupil uncovered and both glints visible.
  static constexpr double kVisibleShare = 0.99;

 private:
  ErrorSeries errors_[2][kQuantityCount];
  ErrorSeries hiddenErrors_[2];  // pupil distance to truth, partly hidden eyes
  SideCounts counts_[2];
  int frames_ = 0;
};

}  // namespace vistrel
