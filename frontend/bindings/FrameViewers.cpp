// The union of the frame loop's viewers' needs.
#include "FrameViewers.h"

#include <algorithm>

namespace ravix {

// Either side asking for full resolution wins; otherwise the larger width serves both, so 0 (no
// image) results only when both are 0. For example, 320 and 640 give 640, and -1 and 640 give -1.
int widerLiveViewWidth(int a, int b) {
  if (a < 0 || b < 0) return kFullResolutionWidth;
  return std::max(a, b);
}

void FrameViewers::set(const void* viewer, FrameNeeds needs) { viewers_[viewer] = needs; }

bool FrameViewers::remove(const void* viewer) { return viewers_.erase(viewer) != 0; }

FrameNeeds FrameViewers::combined() const {
  // Starts from no signals and no image, so with no viewers registered the loop is asked for
  // nothing.
  FrameNeeds all;
  for (const auto& [viewer, needs] : viewers_) {
    all.images = all.images || needs.images;
    all.eyeData = all.eyeData || needs.eyeData;
    all.gazePoints = all.gazePoints || needs.gazePoints;
    all.stats = all.stats || needs.stats;
    all.liveViewWidth = widerLiveViewWidth(all.liveViewWidth, needs.liveViewWidth);
  }
  return all;
}

}  // namespace ravix
