// The tracker log: the session header, the line format, the restart of an oversized file, lost
// lines, and two threads writing at once.
#include "Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// The session header that the first Write of a session produces on its own: four blank lines, the
// start time and date, the version given to SetProductVersion (here 2.5), a blank line and the
// column headings. Tests match it against the whole file, so any text after it would fail them.
const std::regex kHeader(
    "\n\n\n\nStart of new session at time: \\d\\d:\\d\\d:\\d\\d  \\d\\d/\\d\\d/\\d{4}\n"
    "Vistrel Version: 2\\.5\n\n\tCount \tFrame \tTime \tText\n");

// Splits at '\n'; a final newline adds no empty element, but a blank line inside the text does.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets an empty temporary folder and a log writing there, with version 2.5 so that its
// header matches kHeader.
class LogTest : public ::testing::Test {
 protected:
  LogTest() {
    log_.SetFolder(folder_.path());
    log_.SetProductVersion("2.5");
  }
  std::string Contents() const { return ReadFileBytes(folder_ / "Log.txt"); }

  TempDataFolder folder_;
  TrackerLog log_;
};

TEST_F(LogTest, FirstCallWritesOnlyTheSessionHeader) {
  log_.Write("First Line");
  EXPECT_TRUE(std::regex_match(Contents(), kHeader)) << Contents();
}

// The frame source gives frame 42 and rate 29.46, which each line shows as a right-aligned 42 and
// as "FPS: 29.5", rounded to one decimal.
TEST_F(LogTest, LinesCarryNumberFrameTimeTextClockAndRate) {
  log_.SetFrameInfoSource([] { return LogFrameInfo{42, 29.46}; });
  log_.Write("First Line");
  const std::string header = Contents();
  struct Case {
    const char* message;
    const char* expectedText;  // as it stands between the time column and the clock
  };
  // Text shorter than 20 characters is right-aligned in 20 columns, longer text is kept whole, and
  // an empty message becomes 20 spaces.
  const Case cases[] = {
      {"short", "               short"},
      {"exactly twenty chars", "exactly twenty chars"},
      {"a message longer than twenty characters", "a message longer than twenty characters"},
      {"", "                    "},
  };
  for (const Case& c : cases) log_.Write(c.message);
  // Cutting off the header leaves only the numbered lines; the first call itself is not one of
  // them.
  const std::vector<std::string> lines = Lines(Contents().substr(header.size()));
  ASSERT_EQ(lines.size(), std::size(cases));
  int number = 1;
  for (const Case& c : cases) {
    // The line number is right-aligned in five columns ("    1"), and five spaces separate the
    // time column from the text.
    const std::regex line("    " + std::to_string(number) +
                          "\t     42\t +\\d+\\.\\d     (.*)\t\\d\\d:\\d\\d:\\d\\d\t"
                          "\\d\\d/\\d\\d/\\d{4}\tFPS: 29\\.5");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[number - 1], match, line))
        << c.message << ": " << lines[number - 1];
    EXPECT_EQ(match[1], c.expectedText) << c.message;
    ++number;
  }
}

// The limit is exact: a 100000-byte file keeps its old bytes and gets the header appended, while
// 100001 bytes are replaced by the header alone.
TEST_F(LogTest, AnOversizedLogStartsAfreshOnlyAbove100000Bytes) {
  struct Case {
    std::size_t existingBytes;
    bool keptOld;
  };
  for (const Case c : {Case{100'000, true}, Case{100'001, false}}) {
    const std::string old(c.existingBytes, 'x');
    WriteFileBytes(folder_ / "Log.txt", old);
    // A new log for each case, since the size is judged when a log first writes its session
    // header.
    TrackerLog log;
    log.SetFolder(folder_.path());
    log.SetProductVersion("2.5");
    log.Write("First Line");
    const std::string contents = Contents();
    // When nothing is kept, the whole file must be the header.
    const std::string expectedOld = c.keptOld ? old : std::string();
    ASSERT_GE(contents.size(), expectedOld.size()) << c.existingBytes;
    EXPECT_EQ(contents.substr(0, expectedOld.size()), expectedOld) << c.existingBytes;
    EXPECT_TRUE(std::regex_match(contents.substr(expectedOld.size()), kHeader)) << c.existingBytes;
  }
}

// The first call writes only the header, so "lost" takes number 1; "kept" then getting number 2
// shows that the failed line used up its number.
TEST_F(LogTest, ALineThatCannotBeWrittenIsLostButUsesUpItsNumber) {
  log_.Write("First Line");
  const std::string header = Contents();
  std::filesystem::rename(folder_ / "Log.txt", folder_ / "kept.txt");
  // A directory at the file's path makes opening the log for writing fail.
  std::filesystem::create_directory(folder_ / "Log.txt");  // a folder where the file belongs
  log_.Write("lost");
  std::filesystem::remove(folder_ / "Log.txt");
  std::filesystem::rename(folder_ / "kept.txt", folder_ / "Log.txt");
  log_.Write("kept");
  const std::vector<std::string> lines = Lines(Contents().substr(header.size()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 6), "    2\t") << lines[0];
  EXPECT_NE(lines[0].find("kept"), std::string::npos);
}

// A FIFO at the log's name (nobody reading it) must not stop the thread that logs: on the frame
// thread that would freeze the cursor.
TEST_F(LogTest, AFifoInPlaceOfTheLogLosesTheLineWithoutBlocking) {
  // Both cases are tried: the FIFO met by the first call, which writes the header, and met by a
  // later call once the log is running.
  const std::filesystem::path fifo = folder_ / "Log.txt";
  for (const bool firstCall : {true, false}) {
    TrackerLog log;
    log.SetFolder(folder_.path());
    if (!firstCall) log.Write("First Line");  // written to the regular file
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Run asynchronously so that a write blocked on the FIFO shows up as a time-out and does not
    // hang the test.
    auto written = std::async(std::launch::async, [&log] { log.Write("into the FIFO"); });
    const bool returned = written.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
      // Let the blocked writer go by opening the other end, so the test can end.
      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      // The released write must end before the log it uses goes out of scope.
      written.wait();
      if (reader >= 0) ::close(reader);
    }
    EXPECT_TRUE(returned) << "the log write (first call " << firstCall
                          << ") did not return within 10 s: it waits on the FIFO";
    std::filesystem::remove(fifo);
  }
}

TEST_F(LogTest, NothingIsWrittenOrCountedBeforeTheFolderIsKnown) {
  TrackerLog log;
  log.Write("before the data folder");
  log.SetFolder(folder_.path());
  log.Write("First Line");
  log.Write("counted");
  const std::vector<std::string> lines = Lines(Contents());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().substr(0, 6), "    1\t") << lines.back();
}

// The exchange library logs as it loads, before the tracker knows its folder: those lines are
// kept for the session, after its header, and neither lost nor taken for its first call.
TEST_F(LogTest, LibraryLinesFromBeforeTheSessionFollowItsHeader) {
  // Only a product version is set, so the header matches kHeader.
  TrackerLog log;
  log.SetProductVersion("2.5");
  log.WriteLibraryLine("The shared block is not used: refused");
  log.SetFolder(folder_.path());
  log.Write("First Line");
  log.WriteLibraryLine("Calibrate_WriteData: not saved");
  const std::string contents = Contents();
  std::smatch header;
  ASSERT_TRUE(std::regex_search(contents, header, kHeader)) << contents;
  // The suffix is everything after the header: both library lines, the early one first, each
  // marked "**** ".
  const std::vector<std::string> lines = Lines(header.suffix());
  ASSERT_EQ(lines.size(), 2u) << contents;
  EXPECT_EQ(lines[0].find("    1\t"), 0u);
  EXPECT_NE(lines[0].find("**** The shared block is not used: refused"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("**** Calibrate_WriteData: not saved"), std::string::npos) << lines[1];
}

// 400 lines from each thread: every line must be whole, and the numbers must be distinct and run
// from 1 to 800.
TEST_F(LogTest, TwoThreadsNeverInterleaveLinesOrShareANumber) {
  constexpr int kLinesPerThread = 400;
  log_.Write("First Line");
  const std::size_t headerSize = Contents().size();
  auto writer = [this](const char* text) {
    for (int i = 0; i < kLinesPerThread; ++i) log_.Write(text);
  };
  std::thread frameThread(writer, "from the frame thread");
  std::thread uiThread(writer, "from the interface thread");
  frameThread.join();
  uiThread.join();
  const std::vector<std::string> lines = Lines(Contents().substr(headerSize));
  ASSERT_EQ(lines.size(), 2u * kLinesPerThread);
  // Without a frame source the frame column shows 0.
  const std::regex line(" *(\\d+)\t +0\t +\\d+\\.\\d     from the (frame|interface) thread\t.*");
  std::set<int> numbers;
  for (const std::string& text : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    numbers.insert(std::stoi(match[1]));
  }
  // 800 distinct numbers with a smallest of 1 and a largest of 800 can only be 1..800, each used
  // once.
  EXPECT_EQ(numbers.size(), lines.size());
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * kLinesPerThread);
}

}  // namespace
}  // namespace vistrel
