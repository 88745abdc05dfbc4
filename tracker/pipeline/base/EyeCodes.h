// The codes an eye channel works with: its state, which eye it holds and where the image
// processor asks it to search (which eyes the user has chosen to track is an option:
// OptionCodes.h). The values are those of the tracker's records, so they are stored as 32-bit
// integers.
#pragma once

#include <cstdint>

namespace vistrel {

enum EyeState : std::int32_t { kEyeLost = 0, kEyeSearching = 1, kEyeFound = 2 };

enum EyeSide : std::int32_t { kLeftEye = 0, kRightEye = 1, kSideUndetermined = 2 };

// Where a channel searches for its pupil this frame.
enum EyeSearchMode : std::int32_t {
  kTrackAtLastPupil = 0,      // a 30 mm window at the last pupil and its predicted motion
  kReacquireAtLastPupil = 1,  // a 55 mm x 50 mm window there
  kSearchBesideOtherEye = 2,  // at the default eye offset from the other eye
  kSearchImageBand = 3,       // whole image: bright pixels of the current band of rows
  kSearchWholeImage = 4,      // whole image: bright pixels of every row (the large search area)
};

constexpr bool IsWholeImageSearch(EyeSearchMode mode) {
  return mode == kSearchImageBand || mode == kSearchWholeImage;
}

}  // namespace vistrel
