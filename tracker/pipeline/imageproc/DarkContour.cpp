// The dark-contour walk of the pupil centre refinement.
#include "DarkContour.h"

namespace vistrel {
namespace {

// kClosed: a contour around the start was found; kFailedStart: Run may retry further along the
// start column; kEnd: the search ends with no contour.
enum class Walk { kClosed, kFailedStart, kEnd };

class ContourWalk {
 public:
  ContourWalk(const ImageView& image, const DarkContourRequest& r,
              std::vector<ContourPoint>& points)
      : image_(image), r_(r), points_(points) {
    // Each direction index d gets its step here, matching the numbering in DarkContourRequest, so
    // (d + 2) % 4 is always the opposite step.
    steps_[0] = {r.directionX, 0};
    steps_[1] = {0, -r.directionY};
    steps_[2] = {-r.directionX, 0};
    steps_[3] = {0, r.directionY};
  }

  int Run() {
    const PixelWindow& w = r_.window;
    const int a = r_.startX;
    // The start must lie strictly inside the window and the window inside the image, so every
    // pixel Dark reads lies in the image.
    if (a <= w.left || a >= w.right || r_.startY <= w.top || r_.startY >= w.bottom) return 0;
    if (w.left < 0 || w.top < 0 || w.right >= image_.widthPix || w.bottom >= image_.heightPix) {
      return 0;
    }
    const int dy = r_.directionY >= 0 ? 1 : -1;
    const int edgeRow = dy < 0 ? w.top : w.bottom;
    int y = r_.startY;
    // Each attempt resumes at the light pixel past the previous start, so a failed start, such as
    // a dark speck or a region not around the start, moves the next search on along the column.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Along the start column to the first dark pixel (rows before the edge row) ...
      while (y != edgeRow && !Dark(a, y)) y += dy;
      if (y == edgeRow) return 0;
      // ... and on to the first light pixel (the edge row included).
      while (y != edgeRow && Dark(a, y + dy)) y += dy;
      if (y == edgeRow) return 0;
      // The last dark pixel before the light one: a boundary pixel of the dark run.
      const ContourPoint start{a, y};
      y += dy;  // the light pixel: where a failed start resumes
      int n = 0;
      const Walk result = Follow(start, n);
      if (result == Walk::kClosed) return n;
      if (result == Walk::kEnd) return 0;
    }
    return 0;
  }

 private:
  bool Dark(int x, int y) const { return image_.at(x, y) < r_.threshold; }
  bool StrictlyInside(int x, int y) const {
    const PixelWindow& w = r_.window;
    return x > w.left && x < w.right && y > w.top && y < w.bottom;
  }

  Walk Follow(ContourPoint start, int& n) {
    // The capacity is the size points already has; the walk writes into it and never grows it.
    const int capacity = static_cast<int>(points_.size());
    if (capacity < 1) return Walk::kEnd;
    int stored = 0;
    points_[stored++] = start;
    int state = 0;
    // Directions are tried turning from just past the one leading back, and the back step comes
    // last (t = 4); with 2 the first try is direction 3.
    int cameFrom = 2;
    ContourPoint p = start;
    ContourPoint firstQ;
    int firstK = -1;
    long steps = 0;
    const int a = r_.startX;
    const int b = r_.startY;
    for (;;) {
      int k = -1;
      ContourPoint q;
      for (int t = 1; t <= 4; ++t) {
        const int d = (cameFrom + t) % 4;
        q = {p.x + steps_[d].x, p.y + steps_[d].y};
        if (!StrictlyInside(q.x, q.y)) return Walk::kEnd;
        if (Dark(q.x, q.y)) {
          k = d;
          break;
        }
      }
      // No dark neighbour: the start is an isolated dark pixel.
      if (k < 0) return Walk::kFailedStart;
      cameFrom = (k + 2) % 4;
      ++steps;
      if (steps == 1) {
        firstQ = q;
        firstK = k;
      }
      // The state counts ordered crossings: the start row stepping in direction 1, the start
      // column in direction 2, then the start row in direction 3; a crossing back in the opposite
      // direction drops one state.
      switch (state) {
        case 0:
          if (q.y == b && k == 1) state = 1;
          break;
        case 1:
          if (q.x == a && k == 2) {
            state = 2;
          } else if (p.y == b && k == 3) {
            state = 0;
          }
          break;
        case 2:
          if (q.y == b && k == 3) {
            state = 3;
          } else if (p.x == a && k == 0) {
            state = 1;
          }
          break;
        default:
          if (p.y == b && k == 1) state = 2;
          break;
      }
      // The walk closes when it leaves the start by its first step again; only state 3 shows the
      // contour went around the start.
      if (steps >= 2 && q == firstQ && p == start && k == firstK) {
        if (state != 3) return Walk::kFailedStart;
        n = stored - 1;  // the index of the start's repeat
        return Walk::kClosed;
      }
      // The capacity is checked before a point is stored, the budget after.
      if (stored == capacity) return Walk::kEnd;
      points_[stored++] = q;
      if (r_.budget > 0 && stored >= r_.budget) return Walk::kEnd;
      p = q;
    }
  }

  struct Step {
    int x;
    int y;
  };
  const ImageView& image_;
  const DarkContourRequest& r_;
  std::vector<ContourPoint>& points_;
  Step steps_[4];
};

}  // namespace

int TraceDarkContour(const ImageView& image, const DarkContourRequest& request,
                     std::vector<ContourPoint>& points) {
  if (image.empty()) return 0;
  return ContourWalk(image, request, points).Run();
}

}  // namespace vistrel
