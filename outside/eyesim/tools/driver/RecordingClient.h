// The person's own program in a gaze journey: eyesim-recording-client started as a child process
// on the display, and what it recorded (outside/eyesim/tools/recorder/recording_client.cpp says
// what each line means). A journey marks the records before a step, then waits for the record the
// step should bring (a key press, a button press at a point, the text's first line moved) with a
// deadline; a wait that ends without it reports what it waited for and every line the client
// recorded since the mark. The client is ended (SIGTERM, then SIGKILL) when the object goes.
// One thread uses an object.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JourneyStep.h"
#include "ToolbarButtonFinder.h"

namespace eyesim::journey {

// One line the client recorded: "<ms> <kind> key=value ...".
struct ClientRecord {
  double ms = 0.0;  // CLOCK_MONOTONIC milliseconds (platform::nowMs on this machine)
  std::string kind;
  std::map<std::string, std::string> fields;
  std::string line;  // the whole line, for reports

  // The field's value as a number; `fallback` when it is missing or not a number.
  int number(const std::string& key, int fallback = -1) const;
  std::string text(const std::string& key) const;
};

// Parses one recorded line; nothing when it does not start with a time and a kind.
std::optional<ClientRecord> parseClientRecord(const std::string& line);

// What a journey waits for among the records.
struct RecordMatch {
  std::string what;  // "a press of the key h", for the report
  std::function<bool(const ClientRecord&)> matches;
};

// Common matches. Key symbols as X names them ("h", "Return", "space").
RecordMatch kindIs(const std::string& kind);
RecordMatch keyPress(const std::string& keysym);
RecordMatch keyRelease(const std::string& keysym);
RecordMatch buttonPress(int button);
RecordMatch buttonRelease(int button);
RecordMatch focusIn();
RecordMatch focusOut();

// The outcome of a wait: the first matching record, or the report of what was seen instead.
class Found {
 public:
  static Found record(ClientRecord record, std::string report) {
    return Found(std::move(record), std::move(report));
  }
  static Found nothing(std::string report) { return Found(std::nullopt, std::move(report)); }

  explicit operator bool() const { return record_.has_value(); }
  const ClientRecord& operator*() const { return *record_; }
  const ClientRecord* operator->() const { return &*record_; }
  const std::string& report() const { return report_; }

 private:
  Found(std::optional<ClientRecord> record, std::string report)
      : record_(std::move(record)), report_(std::move(report)) {}
  std::optional<ClientRecord> record_;
  std::string report_;
};

struct ClientOptions {
  std::string title = "eyesim recording client";
  // The window's size and place on the screen (its inside, without the window manager's frame).
  int xPix = 320;
  int yPix = 200;
  int widthPix = 640;
  int heightPix = 480;
  int textLines = 500;
  // Small red targets in the window's own pixels.
  std::vector<driver::PixelRect> squares;
};

class RecordingClient {
 public:
  // Starts `program` (the eyesim-recording-client executable) recording to `recordPath` and
  // waits up to `limit` for its window to be mapped ("map"; another window may still cover it);
  // nothing, with `whyNot` said, when it could not start or did not map its window in time.
  static std::unique_ptr<RecordingClient> start(const std::string& program,
                                                const std::string& recordPath,
                                                const ClientOptions& options, Clock::duration limit,
                                                std::string* whyNot);
  ~RecordingClient();
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  // Waits up to `limit` for the window to have been drawn at least once ("ready": some of it is
  // visible, no window covers it whole).
  Found waitUntilSeen(Clock::duration limit) const;

  // Every record so far (the file is read anew).
  std::vector<ClientRecord> records() const;
  // The number of records so far: waits and counts take records after a mark.
  std::size_t mark() const { return records().size(); }
  // The records after `mark`, and those that match.
  std::vector<ClientRecord> recordsSince(std::size_t mark) const;
  std::vector<ClientRecord> matchingSince(std::size_t mark, const RecordMatch& match) const;

  // Waits up to `limit` for a record after `mark` that matches.
  Found waitFor(const RecordMatch& match, std::size_t mark, Clock::duration limit) const;
  // Waits up to `limit` for the records after `mark` to hold the matches in this order (other
  // records may come between them); the last of them when they came.
  Found waitForSequence(const std::vector<RecordMatch>& matches, std::size_t mark,
                        Clock::duration limit) const;

  // The window's inside on the screen, from its last "ready" or "configure" record.
  driver::PixelRect windowRect() const;
  // A point of the window's inside on the screen, from the window's own pixels.
  driver::TargetSpot screenPoint(double xInWindow, double yInWindow) const;
  // The lines recorded after `mark` (at most the last `most`), one a line, for reports.
  std::string linesSince(std::size_t mark, std::size_t most = 40) const;
  // The X window id.
  unsigned long windowId() const { return windowId_; }
  pid_t pid() const { return pid_; }
  // True while the process runs.
  bool isRunning() const;

 private:
  RecordingClient(pid_t pid, std::string recordPath)
      : pid_(pid), recordPath_(std::move(recordPath)) {}

  pid_t pid_;
  std::string recordPath_;
  unsigned long windowId_ = 0;
  mutable bool ended_ = false;
};

}  // namespace eyesim::journey
