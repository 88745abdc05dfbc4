// Eye finding on a grey image, for the playback device.
#include "ImageEyeFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {
namespace {

// A dark pupil is darker than this share of the way from the darkest level to the median.
constexpr double kPupilLevelShare = 0.35;
constexpr int kMinPupilAreaPix = 12;
constexpr double kMaxPupilAspect = 2.5;
constexpr double kMinPupilFill = 0.5;
// Glints are searched within this many pupil radii of the pupil centre.
constexpr double kGlintSearchRadii = 3.0;
// A search box whose brightest pixel is below 150 gets no glints. Otherwise glints are the pixels
// within 40 levels of that peak.
constexpr int kMinGlintLevel = 150;
constexpr int kGlintLevelBelowPeak = 40;

struct Blob {
  int area = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
  // Holds each member pixel as {x, y}, for the row spans of measurePupil and the glint centroids.
  std::vector<std::array<int, 2>> pixels;
};

// Connected (4-neighbour) blobs of the pixels inside the rectangle for which `inside` holds.
template <class Inside>
std::vector<Blob> blobs(const GreyImage& image, int x0, int y0, int x1, int y1, Inside inside) {
  // seen covers only the rectangle and is indexed from (x0, y0), so any sub-rectangle of the image
  // can be searched.
  int width = x1 - x0, height = y1 - y0;
  std::vector<char> seen(static_cast<std::size_t>(width) * height, 0);
  std::vector<Blob> result;
  std::vector<std::array<int, 2>> stack;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      std::size_t index = static_cast<std::size_t>(y - y0) * width + (x - x0);
      if (seen[index] || !inside(image.at(x, y))) continue;
      Blob blob{0, x, y, x, y, {}};
      seen[index] = 1;
      stack.push_back({x, y});
      // An explicit stack stands in for recursion, so a large region does not deepen the call
      // stack. Each pixel is marked seen when pushed, so it is visited once.
      while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        blob.pixels.push_back({px, py});
        ++blob.area;
        blob.left = std::min(blob.left, px);
        blob.right = std::max(blob.right, px);
        blob.top = std::min(blob.top, py);
        blob.bottom = std::max(blob.bottom, py);
        const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& n : next) {
          if (n[0] < x0 || n[0] >= x1 || n[1] < y0 || n[1] >= y1) continue;
          std::size_t at = static_cast<std::size_t>(n[1] - y0) * width + (n[0] - x0);
          if (seen[at] || !inside(image.at(n[0], n[1]))) continue;
          seen[at] = 1;
          stack.push_back({n[0], n[1]});
        }
      }
      result.push_back(std::move(blob));
    }
  }
  return result;
}

int levelAtShare(const GreyImage& image, double share) {
  std::array<std::size_t, 256> histogram{};
  for (std::uint8_t level : image.pixels) ++histogram[level];
  // wanted is the number of pixels allowed below the returned level. A share of 0 gives the
  // darkest level present, and 0.5 the median: with 100 pixels, the first level whose running
  // count passes 50.
  std::size_t wanted = static_cast<std::size_t>(share * image.pixels.size());
  std::size_t count = 0;
  for (int level = 0; level < 256; ++level) {
    count += histogram[level];
    if (count > wanted) return level;
  }
  // Reached only when no running count exceeds wanted, as for an image without pixels.
  return 255;
}

bool isPupilShaped(const Blob& blob, const GreyImage& image) {
  int width = blob.right - blob.left + 1;
  int height = blob.bottom - blob.top + 1;
  if (blob.area < kMinPupilAreaPix) return false;
  // A blob touching the image border may be cut off, so it is not taken as a pupil.
  if (blob.left == 0 || blob.top == 0 || blob.right == image.widthPix - 1 ||
      blob.bottom == image.heightPix - 1) {
    return false;
  }
  // An aspect up to 2.5 passes, so a 10 × 4 box is taken but 11 × 4 is not. A fill of at least 0.5
  // rejects rings and diagonal streaks, while a full disc fills about 0.785 of its box.
  double aspect = static_cast<double>(std::max(width, height)) / std::min(width, height);
  double fill = static_cast<double>(blob.area) / (width * height);
  return aspect <= kMaxPupilAspect && fill >= kMinPupilFill;
}

// The pupil with the glints' holes filled: each row's span from its first to its last pixel.
void measurePupil(const Blob& blob, SceneEye& eye) {
  int rows = blob.bottom - blob.top + 1;
  // Starting first past the right edge and last before the left makes a row without pixels come
  // out with last < first, and such a row is skipped below.
  std::vector<int> first(rows, blob.right + 1), last(rows, blob.left - 1);
  for (const auto& [x, y] : blob.pixels) {
    first[y - blob.top] = std::min(first[y - blob.top], x);
    last[y - blob.top] = std::max(last[y - blob.top], x);
  }
  double area = 0, sumX = 0, sumY = 0;
  for (int row = 0; row < rows; ++row) {
    if (last[row] < first[row]) continue;
    double count = last[row] - first[row] + 1;
    area += count;
    // Each row span adds its length at its midpoint, so a span from x 10 to 19 adds 10 × 14.5.
    sumX += count * (first[row] + last[row]) / 2.0;
    sumY += count * (blob.top + row);
  }
  eye.pupil = {sumX / area, sumY / area};
  // This is the diameter of a circle of the same area: 314 pixels give about 20.
  eye.pupilDiameterPix = 2.0 * std::sqrt(area / std::numbers::pi);
  eye.inFrame = true;
  eye.open = true;
}

void findGlints(const GreyImage& image, SceneEye& eye) {
  // A pupil 20 pixels across gives a reach of 30 pixels, and the box is clipped to the image.
  double reach = kGlintSearchRadii * eye.pupilDiameterPix / 2.0;
  int x0 = std::max(0, static_cast<int>(eye.pupil.x - reach));
  int y0 = std::max(0, static_cast<int>(eye.pupil.y - reach));
  int x1 = std::min(image.widthPix, static_cast<int>(eye.pupil.x + reach) + 1);
  int y1 = std::min(image.heightPix, static_cast<int>(eye.pupil.y + reach) + 1);
  int peak = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) peak = std::max<int>(peak, image.at(x, y));
  }
  if (peak < kMinGlintLevel) return;
  // A peak of 230 gives a threshold of 190.
  int level = peak - kGlintLevelBelowPeak;
  auto found = blobs(image, x0, y0, x1, y1, [level](std::uint8_t v) { return v >= level; });
  std::sort(found.begin(), found.end(),
            [](const Blob& a, const Blob& b) { return a.area > b.area; });
  // The two largest bright blobs become the glints. With only one, the second glint stays not
  // visible.
  int count = std::min<int>(2, static_cast<int>(found.size()));
  for (int i = 0; i < count; ++i) {
    double weight = 0, sumX = 0, sumY = 0;
    for (const auto& [x, y] : found[i].pixels) {
      // Weights start at 1 for a pixel at the threshold and rise by one per level, so brighter
      // pixels pull the centroid harder.
      double w = image.at(x, y) - level + 1;
      weight += w;
      sumX += w * x;
      sumY += w * y;
    }
    eye.glints[i] = {sumX / weight, sumY / weight};
    eye.glintVisible[i] = true;
  }
  // The swap keeps glint 0 the one further left in the image.
  if (count == 2 && eye.glints[1].x < eye.glints[0].x) std::swap(eye.glints[0], eye.glints[1]);
}

}  // namespace

void findEyes(const GreyImage& image, SceneEye (&eyes)[2]) {
  eyes[0] = {};
  eyes[1] = {};
  // isPupilShaped rejects blobs on the border, so an image under 3 pixels on a side can hold no
  // pupil.
  if (image.widthPix < 3 || image.heightPix < 3) return;
  int darkest = levelAtShare(image, 0.0);
  int median = levelAtShare(image, 0.5);
  // A darkest level of 10 and a median of 110 give 10 + 35 = 45.
  int level = darkest + static_cast<int>(kPupilLevelShare * (median - darkest));
  auto dark = blobs(image, 0, 0, image.widthPix, image.heightPix,
                    [level](std::uint8_t v) { return v <= level; });
  // These pointers into dark stay valid, because dark is not changed afterwards.
  std::vector<const Blob*> pupils;
  for (const Blob& blob : dark) {
    if (isPupilShaped(blob, image)) pupils.push_back(&blob);
  }
  std::sort(pupils.begin(), pupils.end(),
            [](const Blob* a, const Blob* b) { return a->area > b->area; });
  // Only the two largest pupil-shaped blobs are kept.
  if (pupils.size() > 2) pupils.resize(2);
  SceneEye found[2];
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    measurePupil(*pupils[i], found[i]);
    findGlints(image, found[i]);
  }
  // The camera faces the user: the user's left eye is the one further right in the image.
  if (pupils.size() == 2) {
    bool firstIsLeft = found[0].pupil.x > found[1].pupil.x;
    eyes[Sondrel_EYE_LEFT] = found[firstIsLeft ? 0 : 1];
    eyes[Sondrel_EYE_RIGHT] = found[firstIsLeft ? 1 : 0];
  } else if (pupils.size() == 1) {
    // A lone pupil's side comes from its half of the image: at x 320 in a 640-wide image, it
    // counts as the left eye.
    int side = found[0].pupil.x >= image.widthPix / 2.0 ? Sondrel_EYE_LEFT : Sondrel_EYE_RIGHT;
    eyes[side] = found[0];
  }
}

}  // namespace sondrel2
