// The device library's calibration files.
#include "CalibrationFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "AtomicFile.h"
#include "TargetLayout.h"

namespace sondrel2 {
namespace {

// Must be the first word of the first line; the version number follows it.
constexpr const char* kMagic = "SondrelCalibration";
const char* const kEyeNames[2] = {"left", "right"};

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, an all-ones start and a final
// complement, as in zlib. 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise,
// so the polynomial is XORed in without a branch.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// std::to_chars without a precision writes the shortest text that reads back as the same double,
// so formatting and toReal round-trip exactly; 40 characters hold any such text.
std::string number(double value) {
  char text[40];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  (void)error;
  return std::string(text, end);
}

// Splits on any whitespace, so repeated spaces give no empty words and an empty line gives none at
// all.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The whole word must be a number: "1.5x" fails, as do inf and nan, which from_chars reads but
// isfinite refuses.
std::optional<double> toReal(const std::string& word) {
  double value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Values outside int fail with result_out_of_range.
std::optional<int> toInt(const std::string& word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Reads the lines of the body one after another, failing with the line number.
class LineReader {
 public:
  explicit LineReader(const std::string& body) : in_(body) {}

  // nullopt at the end of the body or when the first word is not keyword. lineNumber_ counts only
  // lines actually read, so a failing line is the one reported, and at the end of the body the
  // last line read is.
  std::optional<std::vector<std::string>> next(const char* keyword) {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    ++lineNumber_;
    auto words = split(line);
    if (words.empty() || words[0] != keyword) return std::nullopt;
    return words;
  }
  int lineNumber() const { return lineNumber_; }
  // Consumes a line when there is one; parseBody calls it once, after the last expected line.
  bool atEnd() {
    std::string rest;
    return !std::getline(in_, rest);
  }

 private:
  std::istringstream in_;
  int lineNumber_ = 0;
};

CalibrationFileResult damaged(int lineNumber, const std::string& why) {
  return {Sondrel_ERROR_INVALID_FILE, "line " + std::to_string(lineNumber) + ": " + why};
}

// A target line has 11 words: "target", id, x, y, status, then count, vector x and vector y for
// the left eye and the same for the right. Id and position must equal the layout's, so a file
// cannot move or renumber targets; the status must lie from DONE to NO_EYE and not be CALIBRATING.
bool parseTarget(const std::vector<std::string>& words, const SondrelCalibrationTarget& expected,
                 TargetData& target) {
  if (words.size() != 11) return false;
  auto id = toInt(words[1]);
  auto x = toReal(words[2]);
  auto y = toReal(words[3]);
  auto status = toInt(words[4]);
  if (!id || !x || !y || !status || *id != expected.id) return false;
  if (*status < Sondrel_TARGET_DONE || *status > Sondrel_TARGET_NO_EYE) return false;
  if (*status == Sondrel_TARGET_CALIBRATING) return false;
  // Positions are compared after conversion to float, the type they were written from, so a file
  // from formatCalibrationText matches exactly.
  target.target = {*id, static_cast<float>(*x), static_cast<float>(*y)};
  if (target.target.xPercent != expected.xPercent || target.target.yPercent != expected.yPercent) {
    return false;
  }
  target.status = *status;
  for (int eye = 0; eye < 2; ++eye) {
    auto count = toInt(words[5 + 3 * eye]);
    auto vx = toReal(words[6 + 3 * eye]);
    auto vy = toReal(words[7 + 3 * eye]);
    if (!count || *count < 0 || !vx || !vy) return false;
    target.eye[eye] = {*count, {*vx, *vy}};
  }
  return true;
}

// Either "fit <eye> none" or "fit <eye> N" followed by N x and then N y coefficients: N = 3 makes
// 9 words. EyeFit::fromCoefficients may still refuse them.
bool parseFit(const std::vector<std::string>& words, int eye, std::optional<EyeFit>& fit) {
  if (words.size() < 3 || words[1] != kEyeNames[eye]) return false;
  if (words[2] == "none") {
    fit.reset();
    return words.size() == 3;
  }
  auto terms = toInt(words[2]);
  if (!terms || *terms < 0 || *terms > EyeFit::kMaxTerms) return false;
  if (words.size() != 3 + 2 * static_cast<std::size_t>(*terms)) return false;
  std::array<double, EyeFit::kMaxTerms> x{}, y{};
  for (int i = 0; i < *terms; ++i) {
    auto cx = toReal(words[3 + i]);
    auto cy = toReal(words[3 + *terms + i]);
    if (!cx || !cy) return false;
    x[i] = *cx;
    y[i] = *cy;
  }
  fit = EyeFit::fromCoefficients(*terms, x, y);
  return fit.has_value();
}

bool parseBias(const std::vector<std::string>& words, int eye, Vec2& bias) {
  if (words.size() != 4 || words[1] != kEyeNames[eye]) return false;
  auto x = toReal(words[2]);
  auto y = toReal(words[3]);
  if (!x || !y) return false;
  bias = {*x, *y};
  return true;
}

// Lines must come in the order formatCalibrationText writes them: header, kind, target count, one
// line per layout target in layout order, fit left and right, bias left and right, then nothing.
// data is assigned only at the end, so a damaged body leaves it unchanged.
CalibrationFileResult parseBody(const std::string& body, CalibrationData& data) {
  LineReader lines(body);
  auto header = lines.next(kMagic);
  if (!header || header->size() != 2) return damaged(lines.lineNumber(), "not a calibration file");
  // A version that is not a number gives nullopt, which is unequal to the version and reported as
  // unknown too.
  if (toInt((*header)[1]) != kCalibrationFileVersion) {
    return damaged(lines.lineNumber(), "unknown version " + (*header)[1]);
  }
  auto kindLine = lines.next("kind");
  std::optional<int> kind;
  if (kindLine && kindLine->size() == 2) kind = toInt((*kindLine)[1]);
  auto layout = kind ? targetLayout(*kind) : std::nullopt;
  if (!layout) return damaged(lines.lineNumber(), "bad kind");
  auto countLine = lines.next("targets");
  // The count must match the layout of the kind just read.
  if (!countLine || countLine->size() != 2 || toInt((*countLine)[1]) != int(layout->size())) {
    return damaged(lines.lineNumber(), "bad target count");
  }
  CalibrationData result;
  result.kind = *kind;
  for (const SondrelCalibrationTarget& expected : *layout) {
    auto words = lines.next("target");
    TargetData target;
    if (!words || !parseTarget(*words, expected, target)) {
      return damaged(lines.lineNumber(), "bad target");
    }
    result.targets.push_back(target);
  }
  for (int eye = 0; eye < 2; ++eye) {
    auto words = lines.next("fit");
    if (!words || !parseFit(*words, eye, result.mapping.fit[eye])) {
      return damaged(lines.lineNumber(), "bad fit");
    }
  }
  for (int eye = 0; eye < 2; ++eye) {
    auto words = lines.next("bias");
    if (!words || !parseBias(*words, eye, result.mapping.biasPercent[eye])) {
      return damaged(lines.lineNumber(), "bad bias");
    }
  }
  // atEnd reads the extra line without counting it, hence the + 1.
  if (!lines.atEnd()) return damaged(lines.lineNumber() + 1, "unexpected line");
  // A file with neither eye fitted is refused even when every line is well formed.
  if (result.mapping.empty()) return damaged(lines.lineNumber(), "no fit");
  data = std::move(result);
  return {};
}

}  // namespace

// Writes in the order parseBody reads, then appends the checksum of all lines before it, their
// final newline included.
std::string formatCalibrationText(const CalibrationData& data) {
  std::string text = std::string(kMagic) + " " + std::to_string(kCalibrationFileVersion) + "\n";
  text += "kind " + std::to_string(data.kind) + "\n";
  text += "targets " + std::to_string(data.targets.size()) + "\n";
  for (const TargetData& target : data.targets) {
    text += "target " + std::to_string(target.target.id) + " " + number(target.target.xPercent) +
            " " + number(target.target.yPercent) + " " + std::to_string(target.status);
    for (int eye = 0; eye < 2; ++eye) {
      text += " " + std::to_string(target.eye[eye].sampleCount) + " " +
              number(target.eye[eye].meanEyeVector.x) + " " +
              number(target.eye[eye].meanEyeVector.y);
    }
    text += "\n";
  }
  for (int eye = 0; eye < 2; ++eye) {
    const std::optional<EyeFit>& fit = data.mapping.fit[eye];
    text += std::string("fit ") + kEyeNames[eye];
    if (!fit) {
      text += " none\n";
      continue;
    }
    text += " " + std::to_string(fit->terms());
    for (int i = 0; i < fit->terms(); ++i) text += " " + number(fit->xCoefficients()[i]);
    for (int i = 0; i < fit->terms(); ++i) text += " " + number(fit->yCoefficients()[i]);
    text += "\n";
  }
  for (int eye = 0; eye < 2; ++eye) {
    text += std::string("bias ") + kEyeNames[eye] + " " + number(data.mapping.biasPercent[eye].x) +
            " " + number(data.mapping.biasPercent[eye].y) + "\n";
  }
  char crcLine[32];
  // Eight lowercase hex digits, the width the parser insists on.
  std::snprintf(crcLine, sizeof crcLine, "crc32 %08x\n", crc32(text));
  return text + crcLine;
}

// The text must end with a newline; the checksum is verified before any line of the body is
// parsed.
CalibrationFileResult parseCalibrationText(const std::string& text, CalibrationData& data) {
  // The last line is the checksum of everything before it.
  if (text.empty() || text.back() != '\n') return damaged(0, "truncated");
  // Searching from size - 2 skips the final newline and finds the end of the line before the
  // checksum: "A\ncrc32 ...\n" gives bodyEnd 2 and body "A\n". With a single line nothing is found
  // and the body is empty, which fails at the header even when its checksum matches.
  std::size_t lastLine = text.rfind('\n', text.size() - 2);
  std::size_t bodyEnd = lastLine == std::string::npos ? 0 : lastLine + 1;
  std::string body = text.substr(0, bodyEnd);
  auto words = split(text.substr(bodyEnd));
  if (words.size() != 2 || words[0] != "crc32" || words[1].size() != 8) {
    return damaged(0, "no checksum");
  }
  std::uint32_t stored = 0;
  // Base 16 reads upper or lower case; all eight characters must be hex digits.
  auto [end, error] = std::from_chars(words[1].data(), words[1].data() + 8, stored, 16);
  if (error != std::errc() || end != words[1].data() + 8 || stored != crc32(body)) {
    return damaged(0, "checksum mismatch");
  }
  return parseBody(body, data);
}

CalibrationFileResult readCalibrationFile(const std::filesystem::path& path,
                                          CalibrationData& data) {
  // Any read failure becomes 6 with the path in the message; only parse failures give 16.
  auto text = readWholeFile(path);
  if (!text) return {Sondrel_ERROR_INVALID_PATH, "cannot read " + path.string()};
  return parseCalibrationText(*text, data);
}

CalibrationFileResult writeCalibrationFile(const std::filesystem::path& path,
                                           const CalibrationData& data) {
  // The text is formatted in full before the replacing write starts.
  if (!replaceFile(path, formatCalibrationText(data))) {
    return {Sondrel_ERROR_INVALID_PATH, "cannot write " + path.string()};
  }
  return {};
}

}  // namespace sondrel2
