// The recording client as a child process, and the reading of its records.
#include "RecordingClient.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace eyesim::journey {
namespace {

using std::chrono::milliseconds;

// Formats a duration for reports in seconds with the stream's default six significant digits, so
// 2500 ms gives "2.5 s".
std::string secondsText(Clock::duration limit) {
  const double s = std::chrono::duration<double>(limit).count();
  std::ostringstream text;
  text << s << " s";
  return text.str();
}

}  // namespace

// An empty or missing value gives `fallback` before strtol runs. Base 0 takes decimal and also
// "0x" hex, so "0x1a" gives 26. The whole value must be read: "12px" leaves `end` on 'p' and gives
// `fallback`.
int ClientRecord::number(const std::string& key, int fallback) const {
  const auto it = fields.find(key);
  if (it == fields.end() || it->second.empty()) return fallback;
  char* end = nullptr;
  const long value = std::strtol(it->second.c_str(), &end, 0);
  return *end == '\0' ? static_cast<int>(value) : fallback;
}

// A missing key and a key with an empty value both give the empty string.
std::string ClientRecord::text(const std::string& key) const {
  const auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

// "1234.5 key-press keysym=h" gives ms 1234.5, kind "key-press" and fields {keysym: h}. A line
// without a number and a kind gives nothing. Later words without '=' are skipped, and a repeated
// key keeps its last value.
std::optional<ClientRecord> parseClientRecord(const std::string& line) {
  std::istringstream words(line);
  ClientRecord record;
  if (!(words >> record.ms >> record.kind)) return std::nullopt;
  record.line = line;
  std::string word;
  while (words >> word) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) continue;
    // The split is at the first '=', so a value may itself hold '=', but never a space, since
    // words are split on whitespace.
    record.fields[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return record;
}

// The kind is captured by value, so the match outlives the caller's string.
RecordMatch kindIs(const std::string& kind) {
  return {"a record \"" + kind + "\"", [kind](const ClientRecord& r) { return r.kind == kind; }};
}

RecordMatch keyPress(const std::string& keysym) {
  return {"a press of the key " + keysym, [keysym](const ClientRecord& r) {
            return r.kind == "key-press" && r.text("keysym") == keysym;
          }};
}

RecordMatch keyRelease(const std::string& keysym) {
  return {"a release of the key " + keysym, [keysym](const ClientRecord& r) {
            return r.kind == "key-release" && r.text("keysym") == keysym;
          }};
}

// number() falls back to -1, so a record without a button field never matches a real button
// number.
RecordMatch buttonPress(int button) {
  return {"a press of mouse button " + std::to_string(button), [button](const ClientRecord& r) {
            return r.kind == "button-press" && r.number("button") == button;
          }};
}

RecordMatch buttonRelease(int button) {
  return {"a release of mouse button " + std::to_string(button), [button](const ClientRecord& r) {
            return r.kind == "button-release" && r.number("button") == button;
          }};
}

RecordMatch focusIn() { return kindIs("focus-in"); }
RecordMatch focusOut() { return kindIs("focus-out"); }

// The options become command-line words; the default ClientOptions give "--geometry
// 640x480+320+200".
std::unique_ptr<RecordingClient> RecordingClient::start(const std::string& program,
                                                        const std::string& recordPath,
                                                        const ClientOptions& options,
                                                        Clock::duration limit,
                                                        std::string* whyNot) {
  std::vector<std::string> args = {
      program,
      "--record",
      recordPath,
      "--title",
      options.title,
      "--geometry",
      std::to_string(options.widthPix) + "x" + std::to_string(options.heightPix) + "+" +
          std::to_string(options.xPix) + "+" + std::to_string(options.yPix),
      "--text-lines",
      std::to_string(options.textLines)};
  // Each square goes to the client as "x,y,width"; its heightPix is not passed.
  for (const driver::PixelRect& square : options.squares) {
    args.push_back("--square");
    args.push_back(std::to_string(square.xPix) + "," + std::to_string(square.yPix) + "," +
                   std::to_string(square.widthPix));
  }
  // argv points into the strings of `args`, which must stay unchanged until posix_spawn has
  // returned.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // A record file left from an earlier run must not pass for this one's.
  std::remove(recordPath.c_str());
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno, hence strerror(spawned). It
  // does no PATH search, so `program` must be a path to the executable.
  const int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    if (whyNot) *whyNot = "cannot start " + program + ": " + std::strerror(spawned);
    return nullptr;
  }
  // From here the object owns the child. Returning nullptr below destroys it, and so ends the
  // child through the destructor.
  std::unique_ptr<RecordingClient> client(new RecordingClient(pid, recordPath));
  // Mark 0 is right because the old record file was removed above, so every record is this run's.
  const Found mapped = client->waitFor(kindIs("map"), 0, limit);
  if (!mapped) {
    if (whyNot)
      *whyNot =
          "the recording client \"" + options.title + "\" mapped no window: " + mapped.report();
    return nullptr;
  }
  // Base 0 reads a window id written in hex; a missing field gives 0.
  client->windowId_ = std::strtoul(mapped->text("window").c_str(), nullptr, 0);
  return client;
}

Found RecordingClient::waitUntilSeen(Clock::duration limit) const {
  Found ready = waitFor(kindIs("ready"), 0, limit);
  if (!ready) {
    return Found::nothing(
        "the client's window was never drawn, so never seen (another window "
        "covers it whole?): " +
        ready.report());
  }
  return ready;
}

// SIGTERM first, then a poll every 20 ms for up to 5 s. isRunning reaps the child when it ends;
// otherwise SIGKILL and a blocking waitpid leave no zombie.
RecordingClient::~RecordingClient() {
  if (!isRunning()) return;
  ::kill(pid_, SIGTERM);
  const bool ended =
      pollUntil([&] { return !isRunning(); }, std::chrono::seconds(5), milliseconds(20));
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// WNOHANG returns at once. A result equal to pid_ means the child ended and is now reaped, and
// ECHILD means it was reaped already. The answer is cached in ended_ because a second waitpid on a
// reaped pid fails.
bool RecordingClient::isRunning() const {
  if (ended_) return false;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == pid_ || (got < 0 && errno == ECHILD)) ended_ = true;
  return !ended_;
}

// The file is read whole on each call; a missing file reads as empty and gives no records. Lines
// that do not parse are dropped, so marks count parsed records and stay valid while the file only
// grows.
std::vector<ClientRecord> RecordingClient::records() const {
  std::ifstream file(recordPath_);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<ClientRecord> found;
  std::size_t start = 0;
  // Only whole lines: the client may be writing the last one.
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    if (auto record = parseClientRecord(text.substr(start, end - start))) {
      found.push_back(std::move(*record));
    }
  }
  return found;
}

std::vector<ClientRecord> RecordingClient::recordsSince(std::size_t mark) const {
  std::vector<ClientRecord> all = records();
  // A mark at or past the end gives no records instead of an out-of-range iterator.
  if (mark >= all.size()) return {};
  return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
}

std::vector<ClientRecord> RecordingClient::matchingSince(std::size_t mark,
                                                         const RecordMatch& match) const {
  std::vector<ClientRecord> found;
  for (ClientRecord& r : recordsSince(mark)) {
    if (match.matches(r)) found.push_back(std::move(r));
  }
  return found;
}

Found RecordingClient::waitFor(const RecordMatch& match, std::size_t mark,
                               Clock::duration limit) const {
  return waitForSequence({match}, mark, limit);
}

// Each poll rescans from the mark and matches greedily: a record is tested only against the next
// unmatched entry. For matches A, B and records B A C B, the first B is skipped, A matches, C is
// skipped and the last B completes it. `last` keeps the record that completed the sequence.
Found RecordingClient::waitForSequence(const std::vector<RecordMatch>& matches, std::size_t mark,
                                       Clock::duration limit) const {
  std::optional<ClientRecord> last;
  std::size_t matched = 0;
  pollUntil(
      [&] {
        matched = 0;
        for (const ClientRecord& r : recordsSince(mark)) {
          if (matched < matches.size() && matches[matched].matches(r)) {
            last = r;
            ++matched;
          }
        }
        // An ended client will write nothing more, so the wait stops early instead of running out
        // the limit.
        return matched == matches.size() || !isRunning();
      },
      limit);
  std::string what;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    what += (i == 0 ? "" : ", then ") + matches[i].what;
  }
  if (matched == matches.size() && last) {
    return Found::record(*last, "the client received " + what + ": " + last->line);
  }
  // For a failed wait, e.g. "waited 2 s for a press of mouse button 1, then a release of mouse
  // button 1 (1 of 2 came)", followed by the client's lines since the mark.
  std::string report = "waited " + secondsText(limit) + " for " + what;
  if (matches.size() > 1) {
    report += " (" + std::to_string(matched) + " of " + std::to_string(matches.size()) + " came)";
  }
  if (!isRunning()) report += "; the client has ended";
  const std::string seen = linesSince(mark);
  report += seen.empty() ? "; the client recorded nothing meanwhile"
                         : "; the client recorded meanwhile:\n" + seen;
  return Found::nothing(report);
}

// Later records overwrite earlier ones, so the last "ready" or "configure" decides. With neither
// record, the default PixelRect comes back, and missing fields count as 0.
driver::PixelRect RecordingClient::windowRect() const {
  driver::PixelRect rect;
  for (const ClientRecord& r : records()) {
    if (r.kind == "ready" || r.kind == "configure") {
      rect = {r.number("x", 0), r.number("y", 0), r.number("width", 0), r.number("height", 0)};
    }
  }
  return rect;
}

// A window at (320, 200) and a window point (10.5, 20) give the screen point (330.5, 220).
driver::TargetSpot RecordingClient::screenPoint(double xInWindow, double yInWindow) const {
  const driver::PixelRect rect = windowRect();
  return {rect.xPix + xInWindow, rect.yPix + yInWindow};
}

std::string RecordingClient::linesSince(std::size_t mark, std::size_t most) const {
  const std::vector<ClientRecord> since = recordsSince(mark);
  std::string text;
  // With 50 records and most 40, first is 10: a note of 10 left-out lines, then the last 40, each
  // indented two spaces.
  const std::size_t first = since.size() > most ? since.size() - most : 0;
  if (first > 0) text += "  (" + std::to_string(first) + " earlier lines left out)\n";
  for (std::size_t i = first; i < since.size(); ++i) text += "  " + since[i].line + "\n";
  return text;
}

}  // namespace eyesim::journey
