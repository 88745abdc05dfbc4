// Tests of the data-file reading helpers: anything but a regular file of bounded size is refused
// at once with its reason, a regular file is read whole, and a file is replaced whole or not at
// all.
#include "platform/FileContents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include "HostileFiles.h"
#include "TestFolder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::HostileKind;

constexpr std::uint64_t kLimit = 4096;

std::string ContentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class FileContentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(made_.made()) << "cannot make a folder in /tmp";
    folder_ = made_.path();
  }

  testing::TestFolder made_{"morvane-filecontents-test"};
  std::filesystem::path folder_;
};

TEST_F(FileContentsTest, AnythingButARegularFileOfBoundedSizeIsRefusedAtOnceWithItsReason) {
  const struct {
    HostileKind kind;
    FileReadError expected;
  } kCases[] = {
      {HostileKind::Fifo, FileReadError::NotARegularFile},
      {HostileKind::Folder, FileReadError::NotARegularFile},
      {HostileKind::Device, FileReadError::NotARegularFile},
      {HostileKind::DanglingLink, FileReadError::Missing},
      {HostileKind::TooLarge, FileReadError::TooLarge},
      {HostileKind::FileAsFolder, FileReadError::Missing},
  };
  const auto paths = testing::MakeHostilePaths(folder_, "data", ".txt", kLimit + 1);
  for (const auto& test : kCases) {
    const auto hostile = std::find_if(paths.begin(), paths.end(),
                                      [&](const auto& p) { return p.kind == test.kind; });
    ASSERT_NE(hostile, paths.end());
    FileBytes read;
    ASSERT_TRUE(testing::ReturnsWithin([&] { read = readRegularFile(hostile->path, kLimit); }, 5s,
                                       std::string("reading a ") + hostile->what));
    EXPECT_EQ(read.error, test.expected) << hostile->what;
    EXPECT_TRUE(read.bytes.empty()) << hostile->what;
    EXPECT_FALSE(describeFileReadError(read.error, kLimit).empty()) << hostile->what;

    FileReadError opened = FileReadError::None;
    ASSERT_TRUE(
        testing::ReturnsWithin([&] { opened = RegularFile::open(hostile->path, kLimit).error(); },
                               5s, std::string("opening a ") + hostile->what));
    EXPECT_EQ(opened, test.expected) << hostile->what;
  }
}

TEST_F(FileContentsTest, ARegularFileIsReadWholeUpToItsLimitAndThroughALink) {
  const std::string bytes(kLimit, '\x01');
  std::ofstream(folder_ / "full.bin", std::ios::binary) << bytes;
  std::filesystem::create_symlink(folder_ / "full.bin", folder_ / "link.bin");
  std::ofstream(folder_ / "empty.bin", std::ios::binary).flush();

  EXPECT_EQ(readRegularFile(folder_ / "full.bin", kLimit).bytes, bytes);
  EXPECT_EQ(readRegularFile(folder_ / "link.bin", kLimit).bytes, bytes);
  EXPECT_EQ(readRegularFile(folder_ / "full.bin", kLimit - 1).error, FileReadError::TooLarge);
  const FileBytes empty = readRegularFile(folder_ / "empty.bin", kLimit);
  EXPECT_TRUE(empty) << describeFileReadError(empty.error, kLimit);
  EXPECT_TRUE(empty.bytes.empty());

  const RegularFile opened = RegularFile::open(folder_ / "link.bin", kLimit);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened.sizeBytes(), kLimit);
  char first = 0;
  EXPECT_EQ(::read(opened.fd(), &first, 1), 1) << "the descriptor reads, blocking";
}

TEST_F(FileContentsTest,
       AnythingButARegularFileWhereTheTemporaryFileGoesFailsTheReplacementAtOnce) {
  const std::filesystem::path file = folder_ / "settings.txt";
  const auto hostiles = testing::MakeHostilePaths(folder_, "settings", ".temp", 1 << 20);
  for (const auto& hostile : hostiles) {
    std::ofstream(file, std::ios::binary) << "old contents";
    bool replaced = false;
    ASSERT_TRUE(
        testing::ReturnsWithin([&] { replaced = replaceFileContents(file, hostile.path, "new"); },
                               5s, std::string("replacing a file through a ") + hostile.what));
    // A regular file left there by a write that never finished gives way to a new file.
    const bool staleFile = hostile.kind == HostileKind::TooLarge;
    EXPECT_EQ(replaced, staleFile) << hostile.what;
    EXPECT_EQ(ContentOf(file), staleFile ? "new" : "old contents") << hostile.what;
  }
  // The link's target was never made, nor /dev/zero written.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "settings.dangling-link.temp.nowhere"));

  // A FIFO that somebody reads is refused without waiting.
  const std::filesystem::path readFifo = folder_ / "read.temp";
  testing::MakeHostilePath(HostileKind::Fifo, readFifo, 0);
  const int reader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  errno = 0;
  EXPECT_EQ(openTemporaryFile(readFifo, 0644), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(replaceFileContents(file, readFifo, "new"));
  ::close(reader);

  // A link to another file leaves that file alone.
  std::ofstream(folder_ / "other.txt", std::ios::binary) << "other contents";
  std::filesystem::create_symlink(folder_ / "other.txt", folder_ / "linked.temp");
  EXPECT_FALSE(replaceFileContents(file, folder_ / "linked.temp", "new"));
  EXPECT_EQ(ContentOf(folder_ / "other.txt"), "other contents");

  // A free name works, a new file gets the access bits asked for, and the temporary file is
  // gone afterwards.
  std::filesystem::remove(file);
  EXPECT_TRUE(replaceFileContents(file, folder_ / "free.temp", "new contents", 0600));
  EXPECT_EQ(ContentOf(file), "new contents");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "free.temp"));
}

TEST_F(FileContentsTest, AReplacementLandsAtItsNameOnlyWhateverIsPutThereMeanwhile) {
  const std::filesystem::path file = folder_ / "settings.txt";
  const std::filesystem::path temp = folder_ / "settings.txt.temp";
  const std::filesystem::path outside = folder_ / "outside.txt";
  const std::string outsideText = "a file of somebody else";
  std::ofstream(outside, std::ios::binary) << outsideText;

  // A hard link to another file where the temporary file goes loses its name; the file it
  // shares is never written.
  std::ofstream(file, std::ios::binary) << "old contents";
  ::chmod(file.c_str(), 0640);
  std::filesystem::create_hard_link(outside, temp);
  ASSERT_TRUE(replaceFileContents(file, temp, "new contents"));
  EXPECT_EQ(ContentOf(file), "new contents");
  EXPECT_EQ(ContentOf(outside), outsideText) << "written through a hard link";
  struct stat info {};
  ASSERT_EQ(::lstat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps the access bits it had";

  // Another program renames a link over the file, and links the other file where the temporary
  // file goes, over and over, while the file is replaced again and again: the other file is never
  // written.
  std::atomic<bool> stop = false;
  std::thread other([&] {
    const std::filesystem::path link = folder_ / "link";
    const std::filesystem::path hardLink = folder_ / "hard";
    while (!stop) {
      std::error_code error;
      std::filesystem::create_symlink(outside, link, error);
      std::filesystem::rename(link, file, error);
      std::filesystem::create_hard_link(outside, hardLink, error);
      std::filesystem::rename(hardLink, temp, error);
    }
  });
  int landed = 0;
  const auto end = std::chrono::steady_clock::now() + 1s;
  for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
    if (replaceFileContents(file, temp, "write " + std::to_string(i))) ++landed;
  }
  stop = true;
  other.join();
  EXPECT_EQ(ContentOf(outside), outsideText) << "a replacement was written through a link";
  EXPECT_GT(landed, 0) << "no replacement landed";
}

}  // namespace
}  // namespace platform
