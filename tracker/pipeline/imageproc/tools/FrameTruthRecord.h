// The ground truth of one simulated frame as the accuracy table needs it: both eyes' pupils and
// glints, whether each eye is open and in view. Read from the text files eyesim's frames tool
// writes beside its images, or converted from eyesim's own record in the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

struct EyeTruthRecord {
  bool open = false;
  double lidClosure = 0.0;
  double pupilVisible = 0.0;  // share of the pupil not covered by the lids
  bool pupilInFrame = false;  // the whole pupil lies inside the frame
  double pupilXPix = 0.0;
  double pupilYPix = 0.0;
  double pupilRadiusPix = 0.0;
  double glintXPix[2] = {0.0, 0.0};  // ordered by x
  double glintYPix[2] = {0.0, 0.0};
  bool glintVisible[2] = {false, false};
};

struct FrameTruthRecord {
  double timeMs = 0.0;
  EyeTruthRecord imageLeft;   // the user's right eye
  EyeTruthRecord imageRight;  // the user's left eye

  // The eye of a tracker side: side 0 (left eye) is the image's right eye.
  const EyeTruthRecord& side(int s) const { return s == 0 ? imageRight : imageLeft; }
};

// Parses the text of a truth file; nothing when a field the table needs is missing.
std::optional<FrameTruthRecord> ParseTruthText(std::string_view text);
// Reads the truth file beside an image: the same path with ".txt" in place of the extension.
std::optional<FrameTruthRecord> ReadTruthBeside(const std::string& imagePath);

}  // namespace vistrel
