// Reading eyesim's truth files.
#include "FrameTruthRecord.h"

#include <filesystem>
#include <sstream>

#include "platform/FileContents.h"

namespace vistrel {
namespace {

// Numbers of the file are in the C locale whatever the user's locale is.
bool ReadNumbers(std::istringstream& in, double* values, int count) {
  // Stops at the first value that fails to read. Values read before that may already be written.
  for (int i = 0; i < count; ++i) {
    if (!(in >> values[i])) return false;
  }
  return true;
}

}  // namespace

// Keys before the first section header are file-level, and only time_ms is read from them. After a
// header, keys fill that eye until the next header.
std::optional<FrameTruthRecord> ParseTruthText(std::string_view text) {
  FrameTruthRecord r;
  EyeTruthRecord* eye = nullptr;
  // Counts the required keys of each eye: open, pupil_visible, pupil_in_frame, pupil_centre,
  // glint1 and glint2. lid_closure and pupil_radius_pix are optional.
  int fields[2] = {0, 0};
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line == "[image_left_eye]") {
      eye = &r.imageLeft;
      continue;
    }
    if (line == "[image_right_eye]") {
      eye = &r.imageRight;
      continue;
    }
    std::istringstream in(line);
    // The C locale reads "0.5" with a decimal point even where the user's locale uses a comma.
    in.imbue(std::locale::classic());
    std::string key;
    in >> key;
    double v[3] = {0, 0, 0};
    if (eye == nullptr) {
      if (key == "time_ms" && ReadNumbers(in, v, 1)) r.timeMs = v[0];
      continue;
    }
    int& seen = fields[eye == &r.imageLeft ? 0 : 1];
    if (key == "open" && ReadNumbers(in, v, 1)) {
      eye->open = v[0] != 0.0;
      ++seen;
    } else if (key == "lid_closure" && ReadNumbers(in, v, 1)) {
      eye->lidClosure = v[0];
    } else if (key == "pupil_visible" && ReadNumbers(in, v, 1)) {
      eye->pupilVisible = v[0];
      ++seen;
    } else if (key == "pupil_in_frame" && ReadNumbers(in, v, 1)) {
      eye->pupilInFrame = v[0] != 0.0;
      ++seen;
    } else if (key == "pupil_centre" && ReadNumbers(in, v, 2)) {
      eye->pupilXPix = v[0];
      eye->pupilYPix = v[1];
      ++seen;
    } else if (key == "pupil_radius_pix" && ReadNumbers(in, v, 1)) {
      eye->pupilRadiusPix = v[0];
    } else if ((key == "glint1" || key == "glint2") && ReadNumbers(in, v, 2)) {
      const int g = key == "glint1" ? 0 : 1;
      std::string word;
      double visible = 0.0;
      // A glint line must read "glint1 x y visible v". Otherwise it is dropped uncounted, and the
      // glint keeps its previous values.
      if (!(in >> word) || word != "visible" || !(in >> visible)) continue;
      eye->glintXPix[g] = v[0];
      eye->glintYPix[g] = v[1];
      eye->glintVisible[g] = visible != 0.0;
      ++seen;
    }
  }
  // Both eyes need all six required keys. Otherwise nothing is returned.
  if (fields[0] < 6 || fields[1] < 6) return std::nullopt;
  return r;
}

std::optional<FrameTruthRecord> ReadTruthBeside(const std::string& imagePath) {
  std::filesystem::path p(imagePath);
  // For example, "run/frame12.pgm" becomes "run/frame12.txt".
  p.replace_extension(".txt");
  // A truth file is a few lines; anything else in its place is no truth file.
  constexpr std::uint64_t kMaxTruthFileBytes = 1 << 20;
  const platform::FileBytes read = platform::readRegularFile(p, kMaxTruthFileBytes);
  // A missing, non-regular or oversized file yields nothing, the same as a file with missing
  // fields.
  if (!read) return std::nullopt;
  return ParseTruthText(read.bytes);
}

}  // namespace vistrel
