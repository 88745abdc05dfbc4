// Marks the test process as the tracker for the exchange library while an object lives, as the
// tracker's start-up marks itself: the library's tracker-side reads then take what the frame
// thread gets.
#pragma once

#include <SondrelAPI.h>

namespace vistrel {

class AsTheTracker {
 public:
  AsTheTracker() { SetAsInternal(true); }
  ~AsTheTracker() { SetAsInternal(false); }
  AsTheTracker(const AsTheTracker&) = delete;
  AsTheTracker& operator=(const AsTheTracker&) = delete;
};

}  // namespace vistrel
