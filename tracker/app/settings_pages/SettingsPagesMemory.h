// What the settings sheet's advanced pages keep from one frame to the next and from one opening
// of the sheet to the next: the Labs page's full-frame and tracking percentages and the
// Processing page's image playback through the device library. The program keeps one while it
// runs and hands it to the pages through their services.
//
// Threads: user-interface thread only.
#pragma once

#include <cstdint>

namespace vistrel {

// The full-frame and tracking-window percentages the Labs page shows.
struct LabsFrequencies {
  std::uint32_t fullFramePercent = 0;
  std::uint32_t trackingPercent = 0;
};

// Playback of an opened image through the device library: while active, the binding's device
// handle addresses the pseudo device and realDevice is the camera device to go back to.
struct PseudoDevicePlayback {
  bool active = false;  // pseudoDeviceActive
  int realDevice = 0;
};

struct SettingsPagesMemory {
  LabsFrequencies labs;
  PseudoDevicePlayback playback;
};

}  // namespace vistrel
