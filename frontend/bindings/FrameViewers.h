// The views that need the device thread's live frames at the same time (the Hub's live view, the
// calibration screen's live view, the calibration screen itself): what each one asks of the
// frame loop, and what the loop must therefore do for all of them together. One view changing
// or withdrawing its needs never takes away what another still asks for.
//
// Pure bookkeeping: the device thread keeps one and guards it with its own mutex.
#pragma once

#include <map>

namespace ravix {

// The live-view width a view asks the device for: -1 the full sensor resolution, 0 no image, a
// positive width the picture that wide.
inline constexpr int kFullResolutionWidth = -1;
inline constexpr int kNoImageWidth = 0;

struct FrameNeeds {
  bool images = false;
  bool eyeData = false;
  bool gazePoints = false;
  bool stats = false;
  int liveViewWidth = kNoImageWidth;

  friend bool operator==(const FrameNeeds&, const FrameNeeds&) = default;
};

// The width that serves two views at once: the full resolution over any width, the wider of two
// widths, no image only when neither wants one. Any negative width counts as full resolution.
int widerLiveViewWidth(int a, int b);

class FrameViewers {
 public:
  // Adds the viewer, or replaces what it needs. `viewer` is only a key, never dereferenced.
  void set(const void* viewer, FrameNeeds needs);
  // Withdraws the viewer; false when it was not registered.
  bool remove(const void* viewer);
  bool contains(const void* viewer) const { return viewers_.count(viewer) != 0; }
  bool empty() const { return viewers_.empty(); }
  int count() const { return static_cast<int>(viewers_.size()); }
  // Every signal any viewer needs, and the width that serves them all.
  FrameNeeds combined() const;

 private:
  std::map<const void*, FrameNeeds> viewers_;
};

}  // namespace ravix
