// The glint finder's runs and blobs: short bright runs on the lines of a window, grouped by
// their centres into blobs of neighbouring lines. A coarse geometry scans image rows, a fine
// one scans image columns around each coarse blob.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "GlintParameters.h"
#include "ImageView.h"

namespace vistrel {

// The pixel lengths of one scan direction.
struct GlintScanGeometry {
  bool fine = false;   // scans columns
  int lineLength = 0;  // pixels along a line (image width for rows, height for columns)
  int lineCount = 0;
  int maxRunLength = 0;
  int maxLineGap = 0;
  int minRunLength = 0;
  int unitLength = 0;
  int halfUnit = 0;
  int leastRunCount = 1;  // per blob
  double binWidth = 1.0;  // pixels
  int binCount = 0;       // trunc(ceil(line length / bin width))
  int windowAlong = 0;    // window extent along the lines (coarse: width)
  int windowAcross = 0;   // window extent across the lines (coarse: height)

  // density: pixels per mm along this direction's lines (horizontal for the coarse, vertical
  // for the fine geometry); the window sizes take both densities.
  void Build(const GlintParameters& p, bool fineGeometry, int lineLengthPix, int lineCountPix,
             double density, double densityX, double densityY);
};

struct GlintRun {
  double centre = 0.0;  // sub-pixel positions along the line
  double start = 0.0;
  double end = 0.0;
  double centreInBins = 0.0;
  std::int32_t label = -1;  // blob, -1 unassigned
  std::int32_t line = 0;
  std::int32_t brightest = 0;
};

struct GlintBlob {
  int runCount = 0;
  int brightest = 0;
  double centre = 0.0;  // mean of its runs' centres, along the lines
  double line = 0.0;    // the middle run's line
};

// One window of one geometry with its runs and blobs. Bounds are in the geometry's own terms:
// top..bottom are lines, left..right positions along them (inclusive).
class GlintWindow {
 public:
  static constexpr int kMaxRuns = 2400;
  static constexpr int kMaxBlobs = 12;

  // A window of the geometry's size around (along, across), limited to the lines of the image.
  void SetSearchWindow(const GlintScanGeometry& g, int alongCentre, int acrossCentre);

  // Runs, then up to maxBlobs blobs (see the finder's header). bins: scratch of the geometry's
  // bin count + 2 entries.
  void ExtractBlobs(const ImageView& image, const GlintScanGeometry& g, int maxBlobs,
                    double brightness, double contrastMin, std::vector<int>& bins);

  int top = 0;
  int bottom = -1;
  int left = 0;
  int right = -1;
  int runCount = 0;
  int blobCount = 0;
  int background = 0;  // fine windows: grey level reached by half the scanned dark pixels (0 when
                       // the scan stopped at kMaxRuns)
  std::array<GlintRun, kMaxRuns> runs;
  std::array<GlintBlob, kMaxBlobs> blobs;

 private:
  void ExtractRuns(const ImageView& image, const GlintScanGeometry& g, double brightness,
                   double contrastMin);
  int GroupRuns(const GlintScanGeometry& g, int label, std::vector<int>& bins);
  int PruneRuns(const GlintScanGeometry& g, int label);

  std::array<int, kMaxRuns> members_{};
  int memberCount_ = 0;
  std::vector<std::uint8_t> transposed_;  // a fine window's columns, one after another
};

}  // namespace vistrel
