// Reads scenarios: the text format of Scenario.h, scenario files and EYESIM_SCENARIO. Every
// error names its source and line; a faulty scenario is never replaced by the default.
#include "eyesim/Scenario.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/FileContents.h"

namespace eyesim {

double Scenario::pathMs() const {
  double total = 0.0;
  for (const GazeSegment& s : path) total += s.durationMs;
  return total;
}

// An explicit length wins over the summed path; the result is never below 1 ms, so the player's
// fmod never divides by zero, even for a scenario with no path and no length.
double Scenario::cycleMs() const {
  const double cycle = lengthMs > 0.0 ? lengthMs : pathMs();
  return cycle >= 1.0 ? cycle : 1.0;
}

namespace {

// Bounds that keep every later computation finite: a screen of up to 10 m, times of up to
// 10^9 ms (11 days), coordinates of up to 10^6 pixels or percent.
constexpr double kLargestScreenMm = 10'000.0;
// Times must stay at or below this, so sums and fmod stay finite.
constexpr double kLongestMs = 1e9;
constexpr double kFarthestCoord = 1e6;

// Space, tab and carriage return all separate words, so CRLF text and runs of blanks give no empty
// words. For example, " a\tb\r" gives {"a", "b"}.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Reads one statement's values; the first failure is kept as the message.
class LineReader {
 public:
  // words_[0] is the statement keyword and the values start at index 1. error_ points at the
  // parser's one message string, which every reader of a line shares.
  LineReader(std::vector<std::string_view> words, std::string* error)
      : words_(std::move(words)), error_(error) {}

  // The count leaves out the keyword. For example, "seed 1 2" with least = most = 1 fails with
  // "'seed' takes 1 value (N), got 2 values".
  bool expectCount(std::size_t least, std::size_t most, const char* usage) {
    const std::size_t values = words_.size() - 1;
    if (values >= least && values <= most) return true;
    fail("'" + std::string(words_[0]) + "' takes " + usage + ", got " + std::to_string(values) +
         (values == 1 ? " value" : " values"));
    return false;
  }

  bool has(std::size_t index) const { return index < words_.size(); }

  // from_chars must use up the whole word and give a finite value, so "1.5x", "inf" and "+1" are
  // all refused. On failure the message is recorded and 0 is returned.
  double number(std::size_t index) {
    const std::string_view word = words_[index];
    double value = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
      fail("'" + std::string(word) + "' is not a number");
      return 0.0;
    }
    return value;
  }

  // A number with lo < value <= hi.
  double numberAbove(std::size_t index, double lo, double hi, const char* what) {
    // The range is checked only when the word parsed, so a failed parse's 0 is not judged as well.
    // !(v > lo) rejects lo itself, so 0 mm is refused for a screen size.
    const double v = number(index);
    if (ok() && (!(v > lo) || v > hi)) {
      std::ostringstream s;
      s << what << " must be above " << lo << " and at most " << hi << ", got " << words_[index];
      fail(s.str());
    }
    return v;
  }

  // A number with lo <= value <= hi; lo when it is none, so that callers may convert it.
  double numberInRange(std::size_t index, double lo, double hi, const char* what) {
    const double v = number(index);
    if (ok() && (v < lo || v > hi)) {
      std::ostringstream s;
      s << what << " must lie in " << lo << ".." << hi << ", got " << words_[index];
      fail(s.str());
    }
    // When the value is out of range it returns lo, so a cast such as static_cast<int> of a screen
    // width of 1e12 stays defined. The error is already recorded, so that lo value is never used.
    return v >= lo && v <= hi ? v : lo;
  }

  ScreenCoord coord(std::size_t index) {
    std::string_view word = words_[index];
    ScreenCoord c;
    // A trailing '%' marks a share of the screen: "50%" gives percent with value 50. A lone "%"
    // leaves the word empty and fails.
    if (!word.empty() && word.back() == '%') {
      c.percent = true;
      word.remove_suffix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() ||
        !std::isfinite(value) || std::abs(value) > kFarthestCoord) {
      fail("'" + std::string(words_[index]) + "' is not a screen coordinate (pixels or percent)");
    }
    c.value = value;
    return c;
  }

  // from_chars for an unsigned type refuses a '-' sign and values above 2^64−1. Either failure
  // leaves the value at 0.
  std::uint64_t unsignedNumber(std::size_t index) {
    const std::string_view word = words_[index];
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) {
      fail("'" + std::string(word) + "' is not a whole number");
    }
    return value;
  }

  bool ok() const { return error_->empty(); }
  // Only the first failure is kept, so later checks on the same line cannot hide the first cause.
  void fail(const std::string& message) {
    if (error_->empty()) *error_ = message;
  }

 private:
  std::vector<std::string_view> words_;
  std::string* error_;
};

class ScenarioParser {
 public:
  explicit ScenarioParser(std::string_view sourceName) { scenario_.name = sourceName; }

  // Parses one line; false on the first error (message in error()).
  bool parseLine(std::string_view line, int lineNumber) {
    // '#' starts a comment anywhere on a line; everything from it onward is ignored.
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words = splitWords(line);
    // Blank lines and comment-only lines are accepted.
    if (words.empty()) return true;
    const std::string keyword(words[0]);
    LineReader r(std::move(words), &error_);
    // once() runs first and && stops early, so a repeated keyword reports only the duplicate and
    // not its values.
    if (keyword == "seed") {
      if (once(keyword, lineNumber, r) && r.expectCount(1, 1, "1 value (N)"))
        scenario_.seed = r.unsignedNumber(1);
    } else if (keyword == "noise") {
      if (once(keyword, lineNumber, r) && r.expectCount(1, 1, "1 value (SIGMA)"))
        scenario_.look.noiseSigma = r.numberInRange(1, 0.0, 50.0, "noise");
    } else if (keyword == "blur") {
      if (once(keyword, lineNumber, r) && r.expectCount(1, 1, "1 value (PIXELS)"))
        scenario_.look.blurPix = r.numberInRange(1, 0.0, 50.0, "blur");
    } else if (keyword == "pupil") {
      if (once(keyword, lineNumber, r) &&
          r.expectCount(1, 2, "1 or 2 values (RADIUS_MM [PERCENT])")) {
        scenario_.look.pupilRadiusMm = r.numberInRange(1, 0.5, 5.0, "pupil radius");
        // The optional variation is given in percent and stored as a fraction, so 20 becomes 0.2.
        if (r.has(2))
          scenario_.look.pupilVariation = r.numberInRange(2, 0.0, 50.0, "pupil variation") / 100.0;
      }
    } else if (keyword == "jitter") {
      if (once(keyword, lineNumber, r) && r.expectCount(1, 1, "1 value (DEGREES)"))
        scenario_.look.jitterDeg = r.numberInRange(1, 0.0, 5.0, "jitter");
    } else if (keyword == "lights") {
      if (once(keyword, lineNumber, r) && r.expectCount(1, 1, "1 value (MM)"))
        scenario_.look.lightSeparationMm = r.numberInRange(1, 10.0, 2000.0, "light distance");
    } else if (keyword == "screen") {
      if (once(keyword, lineNumber, r) && r.expectCount(4, 4, "4 values (WPIX HPIX WMM HMM)")) {
        Screen s;
        // numberInRange falls back to 16 when the value is out of range, so the int casts here
        // never overflow.
        s.widthPix = static_cast<int>(r.numberInRange(1, 16, 65536, "screen width"));
        s.heightPix = static_cast<int>(r.numberInRange(2, 16, 65536, "screen height"));
        s.widthMm = r.numberAbove(3, 0.0, kLargestScreenMm, "screen width in mm");
        s.heightMm = r.numberAbove(4, 0.0, kLargestScreenMm, "screen height in mm");
        scenario_.screen = s;
      }
    } else if (keyword == "head") {
      if (once(keyword, lineNumber, r) && r.expectCount(3, 3, "3 values (DX DY DZ)"))
        scenario_.headOffsetMm = offset(r, 1);
    } else if (keyword == "length") {
      if (once(keyword, lineNumber, r) && r.expectCount(1, 1, "1 value (MS)")) {
        scenario_.lengthMs = r.numberAbove(1, 0.0, kLongestMs, "length");
      }
    } else if (keyword == "fixate" || keyword == "pursuit") {
      // Path statements may repeat. Their file order is the order of the path.
      if (r.expectCount(3, 3, "3 values (X Y MS)")) {
        GazeSegment s;
        s.kind = keyword == "fixate" ? GazeSegment::Kind::Fixate : GazeSegment::Kind::Pursuit;
        s.x = r.coord(1);
        s.y = r.coord(2);
        s.durationMs = r.numberAbove(3, 0.0, kLongestMs, "duration");
        scenario_.path.push_back(s);
      }
    } else if (keyword == "blink") {
      if (r.expectCount(2, 2, "2 values (AT_MS DURATION_MS)")) {
        BlinkEvent b;
        b.atMs = r.numberInRange(1, 0.0, kLongestMs, "blink time");
        b.durationMs = r.numberAbove(2, 0.0, kLongestMs, "blink duration");
        scenario_.blinks.push_back(b);
        // blinkLines_ runs parallel to blinks, so finish() can name the source line of a blink
        // that lies outside the cycle.
        blinkLines_.push_back(lineNumber);
      }
    } else if (keyword == "move") {
      if (r.expectCount(5, 5, "5 values (AT_MS DX DY DZ MS)")) {
        HeadMove m;
        m.atMs = r.numberInRange(1, 0.0, kLongestMs, "move time");
        m.offsetMm = offset(r, 2);
        // A move duration of 0 is allowed and means an instant jump. A blink duration must be
        // above 0.
        m.durationMs = r.numberInRange(5, 0.0, kLongestMs, "move duration");
        scenario_.moves.push_back(m);
        moveLines_.push_back(lineNumber);
      }
    } else {
      r.fail("unknown statement '" + keyword + "'");
    }
    // A false return stops parseScenario at this line.
    return error_.empty();
  }

  // Checks that need the whole text; returns the failing line (0 for none).
  int finish() {
    // The cycle is known only once every line is read, since length and the path may come in any
    // order. For example, with "length 1000", "blink 1000 100" fails because its start must be
    // below 1000.
    const double cycle = scenario_.cycleMs();
    for (std::size_t i = 0; i < scenario_.blinks.size(); ++i) {
      if (scenario_.blinks[i].atMs >= cycle) return beyondCycle("blink", i, blinkLines_, cycle);
    }
    for (std::size_t i = 0; i < scenario_.moves.size(); ++i) {
      if (scenario_.moves[i].atMs >= cycle) return beyondCycle("move", i, moveLines_, cycle);
    }
    return 0;
  }

  const std::string& error() const { return error_; }
  Scenario take() { return std::move(scenario_); }

 private:
  // Records the first line of each keyword, so a second use reports that line in its message.
  bool once(const std::string& keyword, int lineNumber, LineReader& r) {
    const auto [it, inserted] = firstLine_.emplace(keyword, lineNumber);
    if (!inserted) {
      r.fail("'" + keyword + "' given twice (first on line " + std::to_string(it->second) + ")");
    }
    return inserted;
  }

  // Reads three values from index first on. The z range (−400..1000) is narrower than x and y.
  static Vec3 offset(LineReader& r, std::size_t first) {
    Vec3 v;
    v.x = r.numberInRange(first, -1000.0, 1000.0, "head offset");
    v.y = r.numberInRange(first + 1, -1000.0, 1000.0, "head offset");
    v.z = r.numberInRange(first + 2, -400.0, 1000.0, "head offset");
    return v;
  }

  // The first letter of what picks the list: 'b' reads blinks, anything else reads moves. It sets
  // error_ directly and returns the statement's line from the parallel vector.
  int beyondCycle(const char* what, std::size_t index, const std::vector<int>& lines,
                  double cycle) {
    std::ostringstream s;
    s << what << " at "
      << (what[0] == 'b' ? scenario_.blinks[index].atMs : scenario_.moves[index].atMs)
      << " ms lies beyond the end of the cycle (" << cycle << " ms)";
    error_ = s.str();
    return lines[index];
  }

  Scenario scenario_;
  std::string error_;
  std::map<std::string, int> firstLine_;
  std::vector<int> blinkLines_;
  std::vector<int> moveLines_;
};

// stat follows symbolic links, so a link to a regular file counts as a file.
bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Errors come back as "source:line: message". An empty text parses as one blank line and gives a
// scenario with default values.
ScenarioResult parseScenario(std::string_view text, std::string_view sourceName) {
  ScenarioParser parser(sourceName);
  ScenarioResult result;
  int lineNumber = 0;
  std::size_t pos = 0;
  // <= also parses a last line that has no newline. A trailing newline yields one empty final
  // line, which is skipped.
  while (pos <= text.size()) {
    // When no newline is left, find returns npos and min turns it into the end of the text.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    ++lineNumber;
    if (!parser.parseLine(text.substr(pos, end - pos), lineNumber)) {
      result.error =
          std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + parser.error();
      return result;
    }
    pos = end + 1;
  }
  if (const int line = parser.finish(); line != 0) {
    result.error = std::string(sourceName) + ":" + std::to_string(line) + ": " + parser.error();
    return result;
  }
  result.scenario = parser.take();
  return result;
}

ScenarioResult loadScenarioFile(const std::string& path) {
  // A scenario is a page of text; a FIFO, a folder or a device in its place is refused unread.
  constexpr std::uint64_t kMaxScenarioFileBytes = 4 << 20;
  const platform::FileBytes read = platform::readRegularFile(path, kMaxScenarioFileBytes);
  if (!read) {
    ScenarioResult result;
    result.error = path + ": cannot read the scenario file: " +
                   platform::describeFileReadError(read.error, kMaxScenarioFileBytes);
    return result;
  }
  return parseScenario(read.bytes, path);
}

// Unset or empty picks the first built-in scenario. A value containing '/', or longer than four
// characters and ending in ".txt", is read as a file even if it does not exist. Any other value is
// a file only if a regular file by that name exists; otherwise it names a built-in scenario.
ScenarioResult scenarioFromEnvironment() {
  const char* value = std::getenv(kScenarioVariable);
  if (value == nullptr || *value == '\0') return builtinScenario(builtinScenarioNames().front());
  const std::string choice(value);
  const bool looksLikePath =
      choice.find('/') != std::string::npos || (choice.size() > 4 && choice.ends_with(".txt"));
  if (looksLikePath || isFile(choice)) return loadScenarioFile(choice);
  return builtinScenario(choice);
}

}  // namespace eyesim
