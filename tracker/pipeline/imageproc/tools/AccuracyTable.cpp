// The accuracy table of the image processing against eyesim's ground truth.
#include "AccuracyTable.h"

#include <algorithm>
#include <cmath>

#include "CImageProc.h"

namespace vistrel {
namespace {

// Print indexes this array by Quantity, so its order and count (eight) must match the enum up to
// kQuantityCount.
const char* const kQuantityNames[] = {
    "pupil x (final)",
    "pupil y (final, after refinement)",
    "pupil x (row scan chord midpoints)",
    "pupil y (column scan chord midpoints)",
    "pupil y (row scan circle fit)",
    "pupil x (column scan circle fit)",
    "glint x",
    "glint y",
};

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

// The signed mean, which shows bias. It returns 0 when there are no errors.
double ErrorSeries::Mean() const {
  if (errors_.empty()) return 0.0;
  double sum = 0.0;
  for (double e : errors_) sum += e;
  return sum / errors_.size();
}

double ErrorSeries::Rms() const {
  if (errors_.empty()) return 0.0;
  double sum = 0.0;
  for (double e : errors_) sum += e * e;
  return std::sqrt(sum / errors_.size());
}

// Starts at 0, so an empty series yields 0.
double ErrorSeries::MaxAbs() const {
  double m = 0.0;
  for (double e : errors_) m = std::max(m, std::fabs(e));
  return m;
}

// Sorts a copy of the absolute errors and picks the rounded rank. For five errors, share 0.5 gives
// 0.5*4+0.5 = 2.5, so index 2 (the median), and share 0.95 gives 4.3, so index 4 (the largest).
// The copy is sorted again on each call.
double ErrorSeries::AbsQuantile(double share) const {
  if (errors_.empty()) return 0.0;
  std::vector<double> a;
  a.reserve(errors_.size());
  for (double e : errors_) a.push_back(std::fabs(e));
  std::sort(a.begin(), a.end());
  const auto i = static_cast<std::size_t>(std::clamp(share, 0.0, 1.0) * (a.size() - 1) + 0.5);
  return a[i];
}

// An empty series counts as wholly within the limit.
double ErrorSeries::ShareWithin(double limit) const {
  if (errors_.empty()) return 1.0;
  const auto n = std::count_if(errors_.begin(), errors_.end(),
                               [limit](double e) { return std::fabs(e) <= limit; });
  return static_cast<double>(n) / errors_.size();
}

// Each side is classed as absent, visible or partly hidden. Only an eye the processor reports as
// found on that side adds errors.
void AccuracyTable::Add(const CImageProc& processor, const FrameTruthRecord& truth) {
  ++frames_;
  const int width = processor.frame().widthPix;
  const int height = processor.frame().heightPix;
  for (int side = 0; side < 2; ++side) {
    const EyeTruthRecord& t = truth.side(side);
    const EyeTruthRecord& other = truth.side(1 - side);
    SideCounts& c = counts_[side];
    const bool centreInImage =
        t.pupilXPix >= 0.0 && t.pupilYPix >= 0.0 && t.pupilXPix < width && t.pupilYPix < height;
    const bool absent = !t.open || !centreInImage;
    const bool visible = t.open && t.pupilInFrame && t.pupilVisible >= kVisibleShare &&
                         t.glintVisible[0] && t.glintVisible[1];
    const EyeChannel* found = nullptr;
    // If both channels report this side as found, the second channel wins.
    for (int i = 0; i < 2; ++i) {
      const EyeChannel& ch = processor.channel(i);
      if (ch.track.state == kEyeFound && ch.track.side == side) found = &ch;
    }
    if (absent) {
      ++c.absent;
      if (found != nullptr) ++c.reportedAbsent;
    } else if (visible) {
      ++c.visible;
    } else {
      ++c.partlyHidden;
    }
    if (found == nullptr) continue;
    const double px = found->track.pupil.xPix;
    const double py = found->track.pupil.yPix;
    // This is checked before the absent case, so an absent eye found near the other open eye
    // counts both as reportedAbsent and as wrongEye, and adds no error.
    if (other.open && Distance(px, py, other.pupilXPix, other.pupilYPix) <
                          Distance(px, py, t.pupilXPix, t.pupilYPix)) {
      ++c.wrongEye;
      continue;
    }
    if (absent) continue;
    // Partly hidden eyes keep only the unsigned distance, because their centre may be biased by
    // the lids.
    if (!visible) {
      ++c.foundPartlyHidden;
      hiddenErrors_[side].Add(Distance(px, py, t.pupilXPix, t.pupilYPix));
      continue;
    }
    ++c.foundVisible;
    // Errors are signed, found value minus truth, so Mean shows a systematic offset.
    ErrorSeries* e = errors_[side];
    e[kPupilX].Add(px - t.pupilXPix);
    e[kPupilY].Add(py - t.pupilYPix);
    e[kRowChordX].Add(found->result.candidate.xPix - t.pupilXPix);
    e[kColumnChordY].Add(found->result.candidate.yPix - t.pupilYPix);
    e[kRowFitY].Add(found->result.candidate.rowFitYPix - t.pupilYPix);
    e[kColumnFitX].Add(found->result.candidate.columnFitXPix - t.pupilXPix);
    // glint1 is compared with truth glint 0 and glint2 with glint 1, since the truth's glints are
    // ordered by x. Both glints go into one series, so kGlintX and kGlintY hold two errors for
    // each found visible eye.
    e[kGlintX].Add(found->result.glint1.xPix - t.glintXPix[0]);
    e[kGlintX].Add(found->result.glint2.xPix - t.glintXPix[1]);
    e[kGlintY].Add(found->result.glint1.yPix - t.glintYPix[0]);
    e[kGlintY].Add(found->result.glint2.yPix - t.glintYPix[1]);
  }
}

void AccuracyTable::Print(std::FILE* out) const {
  std::fprintf(out, "# accuracy against the ground truth, %d frames (pixels)\n", frames_);
  const char* sideNames[2] = {"left eye (image right)", "right eye (image left)"};
  for (int side = 0; side < 2; ++side) {
    const SideCounts& c = counts_[side];
    std::fprintf(out, "# %s\n", sideNames[side]);
    // A side with no visible frames prints 0 % instead of dividing by zero.
    std::fprintf(out, "#   visible: found %d of %d (%.1f %%)\n", c.foundVisible, c.visible,
                 c.visible > 0 ? 100.0 * c.foundVisible / c.visible : 0.0);
    std::fprintf(
        out, "#   partly hidden: found %d of %d, pupil distance to truth median %.2f max %.2f\n",
        c.foundPartlyHidden, c.partlyHidden, hiddenErrors_[side].AbsQuantile(0.5),
        hiddenErrors_[side].MaxAbs());
    std::fprintf(out, "#   absent (closed or out of the image): %d, reported %d\n", c.absent,
                 c.reportedAbsent);
    std::fprintf(out, "#   found at the other eye: %d\n", c.wrongEye);
    std::fprintf(out, "#   %-40s %6s %8s %8s %8s %8s %8s %9s\n", "quantity", "n", "mean", "rms",
                 "|p50|", "|p95|", "max", "<=1 px");
    for (int q = 0; q < kQuantityCount; ++q) {
      const ErrorSeries& e = errors_[side][q];
      std::fprintf(out, "#   %-40s %6d %8.3f %8.3f %8.3f %8.3f %8.3f %8.1f%%\n", kQuantityNames[q],
                   e.count(), e.Mean(), e.Rms(), e.AbsQuantile(0.5), e.AbsQuantile(0.95),
                   e.MaxAbs(), 100.0 * e.ShareWithin(1.0));
    }
  }
}

}  // namespace vistrel
