// The set-up errors of the image processing that end the tracker (its exit codes 7, 8 and 10):
// tables that cannot be built for the configured sizes. The finders report them as values; the
// image processor hands them to the tracker's fatal-exit handler.
#pragma once

namespace vistrel {

struct ImageProcError {
  int exitCode = 0;          // 0: no error
  const char* text = "";     // the message box text
  const char* caption = "";  // the message box caption

  bool ok() const { return exitCode == 0; }
};

inline constexpr ImageProcError kSlopeTableTooLarge{7, "MAXFOVXY too small", "ERROR"};
inline constexpr ImageProcError kRadiusCountOutOfRange{8, "*** RCNumR > MaxRCNumR or ..***",
                                                       "ERROR"};
inline constexpr ImageProcError kBlockSizeBelowOne{10, "***  BlockSize < 1 ***", "ERROR"};

}  // namespace vistrel
