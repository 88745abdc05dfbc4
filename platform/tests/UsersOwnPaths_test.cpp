// Tests of opening a regular file of the user's own and of the folder of the user's alone: what
// stands at the name in place of the file (a link, a FIFO, a folder, a device, a hard link,
// another user's file) is refused at once, told, and never written, cut or made through.
#include "platform/UsersOwnPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "HostileFiles.h"
#include "TestFolder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Fixture giving each test a folder of its own from TestFolder; SetUp copies its path into folder_
// once the folder is known to exist.
class UsersOwnPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
    // is not there.
    ASSERT_TRUE(made_.made()) << "cannot make a folder in /tmp";
    folder_ = made_.path();
  }

  static void write(const std::filesystem::path& file, const std::string& text) {
    // The default output mode replaces whatever the file held, so each call leaves exactly the
    // given text.
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file; a file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testing::TestFolder made_{"users-own-paths"};
  std::filesystem::path folder_;
};

TEST_F(UsersOwnPathsTest, OnlyARegularFileOfTheUsersOwnIsOpened) {
  const std::filesystem::path elsewhere = folder_ / "elsewhere.txt";
  // One row per kind of thing placed at the name before the open; only "nothing" and a regular
  // file of the user's own are expected to open.
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    OwnFileStatus status;
    std::string told;  // the start of the refusal after the path
  };
  // The effective user id as digits, matched against the user number named in each refusal.
  const std::string me = std::to_string(geteuid());
  const Case cases[] = {
      {"nothing", [](const std::filesystem::path&) {}, OwnFileStatus::Opened, ""},
      {"the user's file", [](const std::filesystem::path& p) { write(p, "kept\n"); },
       OwnFileStatus::Opened, ""},
      {"a link to a file",
       [&](const std::filesystem::path& p) { std::filesystem::create_symlink(elsewhere, p); },
       OwnFileStatus::Refused, " is a link of user " + me},
      {"a link to nothing",
       [&](const std::filesystem::path& p) {
         // The dangling link aims at a name that the loop checks after every case, so anything
         // created through the link is caught.
         std::filesystem::create_symlink(folder_ / "made-through-a-link", p);
       },
       OwnFileStatus::Refused, " is a link of user " + me},
      {"a FIFO",
       [](const std::filesystem::path& p) {
         testing::MakeHostilePath(testing::HostileKind::Fifo, p, 0);
       },
       OwnFileStatus::Refused, " is a FIFO of user " + me},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       OwnFileStatus::Refused, " is a folder of user " + me},
      {"a link to a device",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
       OwnFileStatus::Refused, " is a link of user " + me},
      {"a hard link to a file elsewhere",
       [&](const std::filesystem::path& p) { std::filesystem::create_hard_link(elsewhere, p); },
       OwnFileStatus::Refused, " is a file with 2 names (hard links) of user " + me},
  };
  // Each case gets its own subfolder, e.g. the third case opens folder_/case3/log.txt, so nothing
  // left at one case's name stands at the next.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewritten before every case so that the check at the end of the loop reflects this case
    // alone.
    write(elsewhere, "someone else's\n");
    const std::filesystem::path file = folder_ / ("case" + std::to_string(++n)) / "log.txt";
    std::filesystem::create_directories(file.parent_path());
    c.make(file);
    // The open asks for O_CREAT and O_TRUNC, so any creation or cut through what stands at the
    // name would show in the checks at the end of the loop. A write-only open of a FIFO with no
    // reader blocks, hence the 10 s limit on the call.
    std::optional<OwnRegularFile> opened;
    ASSERT_TRUE(testing::ReturnsWithin(
        [&] { opened = openOwnRegularFile(file, O_WRONLY | O_CREAT | O_APPEND | O_TRUNC); }, 10s,
        "opening the file"));
    // The refusal text is printed only to explain a mismatch.
    EXPECT_EQ(opened->status(), c.status) << opened->refusal();
    if (c.status == OwnFileStatus::Opened) {
      ASSERT_GE(opened->fd(), 0);
      ASSERT_EQ(::write(opened->fd(), "new\n", 4), 4);
      // The earlier "kept\n" must be gone; in the "nothing" case the file was created empty and
      // now holds the four bytes.
      EXPECT_EQ(read(file), "new\n") << "O_TRUNC empties the user's own file";
      const int flags = ::fcntl(opened->fd(), F_GETFL);
      // The flags passed ask for neither, yet the descriptor must block and be closed on exec.
      EXPECT_EQ(flags & O_NONBLOCK, 0) << "the descriptor returned blocks";
      EXPECT_NE(::fcntl(opened->fd(), F_GETFD) & FD_CLOEXEC, 0);
    } else {
      EXPECT_EQ(opened->fd(), -1);
      EXPECT_EQ(opened->error(), EPERM);
      EXPECT_EQ(opened->refusal().rfind(file.string() + c.told, 0), 0u) << opened->refusal();
      // Besides the case-specific start, every refusal carries this fixed tail naming the user.
      EXPECT_NE(opened->refusal().find(", not a regular file of user " + me + "'s own: refused"),
                std::string::npos)
          << opened->refusal();
    }
    // Checked after every case, opened or refused: the file a link or a hard link reached keeps
    // its text, and nothing was created at the dangling link's target.
    EXPECT_EQ(read(elsewhere), "someone else's\n") << "a file elsewhere was written or cut";
    EXPECT_FALSE(std::filesystem::exists(folder_ / "made-through-a-link"))
        << "a file was made through a link";
  }
}

TEST_F(UsersOwnPathsTest, AnotherUsersFileIsNeitherOpenedNorCut) {
  // Handing a file to uid 65534 needs root; other users skip.
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::filesystem::path file = folder_ / "theirs.txt";
  write(file, "their text\n");
  // Mode 0666 lets anyone write, so only the owner check can refuse the open; the mode also
  // appears in the expected refusal text.
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  // O_TRUNC would empty the file if it were opened; the last check proves it was not.
  const OwnRegularFile opened = openOwnRegularFile(file, O_RDWR | O_TRUNC);
  EXPECT_EQ(opened.status(), OwnFileStatus::Refused);
  EXPECT_EQ(opened.refusal().rfind(file.string() + " is a file of user 65534 (mode 0666)", 0), 0u)
      << opened.refusal();
  EXPECT_EQ(read(file), "their text\n");
}

TEST_F(UsersOwnPathsTest, AMissingFileOrFolderIsMissingAndAnExclusiveCreateKeepsItsError) {
  const std::filesystem::path own = folder_ / "own.txt";
  write(own, "x");
  struct Case {
    const char* what;
    std::filesystem::path path;
    int flags;
    OwnFileStatus status;
    int error;
  };
  // Missing files and folders report Missing with ENOENT; a failure with an existing own file, as
  // with O_EXCL, reports Failed and keeps the system's EEXIST.
  const Case cases[] = {
      {"a missing file, not created", folder_ / "missing", O_RDONLY, OwnFileStatus::Missing,
       ENOENT},
      {"a missing folder on the way", folder_ / "no" / "file", O_WRONLY | O_CREAT,
       OwnFileStatus::Missing, ENOENT},
      {"the user's file, created exclusively", own, O_WRONLY | O_CREAT | O_EXCL,
       OwnFileStatus::Failed, EEXIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OwnRegularFile opened = openOwnRegularFile(c.path, c.flags);
    EXPECT_EQ(opened.status(), c.status);
    EXPECT_EQ(opened.error(), c.error);
    // Only a refusal fills this text, and none of these cases is one.
    EXPECT_TRUE(opened.refusal().empty()) << opened.refusal();
  }
}

TEST_F(UsersOwnPathsTest, AFolderIsTheUsersAloneOnlyWhenNobodyElseMayEnterIt) {
  const std::filesystem::path own = folder_ / "own";
  const std::filesystem::path link = folder_ / "link";
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  std::filesystem::create_symlink(own, link);
  struct Case {
    const char* what;
    std::filesystem::path path;
    mode_t mode;  // given to `own` first
    LinkAtFolder linkAtFolder;
    bool alone;
  };
  // Only 0700 counts as the user's alone: any group or other bit fails it, even execute alone
  // (0701) or a sticky folder open to all. A link passes only when the caller asks for it to be
  // followed.
  const Case cases[] = {
      {"closed to others", own, 0700, LinkAtFolder::Refused, true},
      {"open to the group", own, 0750, LinkAtFolder::Refused, false},
      {"others may enter", own, 0701, LinkAtFolder::Refused, false},
      {"sticky and open to all", own, 01777, LinkAtFolder::Refused, false},
      {"a link to it, refused", link, 0700, LinkAtFolder::Refused, false},
      {"a link to it, followed", link, 0700, LinkAtFolder::Followed, true},
      {"a file", folder_ / "file", 0700, LinkAtFolder::Refused, false},
      {"nothing", folder_ / "missing", 0700, LinkAtFolder::Refused, false},
  };
  // The plain file gets mode 0700 so that only its type, not its mode, can rule it out.
  write(folder_ / "file", "");
  ASSERT_EQ(::chmod((folder_ / "file").c_str(), 0700), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode is set again before every case because earlier rows changed it; the link rows rely
    // on the 0700 given here.
    ASSERT_EQ(::chmod(own.c_str(), c.mode), 0);
    EXPECT_EQ(isFolderOfUsersAlone(c.path, c.linkAtFolder), c.alone);
  }
  // Another user's private folder: root gives the test's away; a user who is not root finds one
  // of the system's.
  std::filesystem::path theirs;
  // As root, the test's own folder is closed to others and handed to uid 65534.
  if (geteuid() == 0) {
    ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    theirs = own;
  } else {
    // lstat keeps a link from being followed. A candidate qualifies only as a folder owned by
    // someone else with no group or other bits.
    for (const char* candidate : {"/root", "/var/lib/private", "/var/cache/ldconfig"}) {
      struct stat info {};
      if (::lstat(candidate, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid != geteuid() &&
          (info.st_mode & 077) == 0) {
        theirs = candidate;
        break;
      }
    }
    if (theirs.empty()) {
      GTEST_SKIP() << "no folder of another user closed to others here, and only root can give "
                      "one away";
    }
  }
  // Called with one argument, so the second parameter takes its declared default.
  EXPECT_FALSE(isFolderOfUsersAlone(theirs)) << "another user's private folder " << theirs;
}

// Only a link of the user's own or of the system's is followed on the way to a file; another
// user's link anywhere on the way, also behind a link of the user's, is named.
TEST_F(UsersOwnPathsTest, AnotherUsersLinkOnTheWayIsNamedWhereverItStands) {
  const std::filesystem::path real = folder_ / "real";
  std::filesystem::create_directories(real / "sub");
  write(real / "sub" / "file", "x");
  const bool asRoot = geteuid() == 0;
  // A link of another user when the test can make one, else of this user.
  auto theirLink = [&](const std::filesystem::path& target, const std::filesystem::path& at) {
    std::filesystem::create_symlink(target, at);
    if (asRoot) {
      // lchown changes the link itself, not the folder or file it points to.
      EXPECT_EQ(::lchown(at.c_str(), 65534, 65534), 0) << at;
    }
  };
  std::filesystem::create_symlink(real, folder_ / "mine");
  theirLink(real, folder_ / "theirs");
  theirLink(real / "sub" / "file", real / "sub" / "their-file");
  theirLink(folder_ / "nowhere", real / "sub" / "their-dangling");
  // A link of the user's own whose target lies behind the other user's link.
  std::filesystem::create_symlink(folder_ / "theirs" / "sub", folder_ / "mine-through-theirs");
  // Resolved from real, "../theirs" reaches folder_/theirs.
  std::filesystem::create_symlink("../theirs", real / "relative-to-theirs");
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::filesystem::path named;  // empty: none
  };
  // In the ".." case the way must pass through the link before going back up, so the link is still
  // named rather than the path being shortened as text.
  const Case cases[] = {
      {"no link", real / "sub" / "file", {}},
      {"the user's link on the way", folder_ / "mine" / "sub" / "file", {}},
      {"a missing folder on the way", folder_ / "missing" / "theirs" / "file", {}},
      {"their link on the way", folder_ / "theirs" / "sub" / "file", folder_ / "theirs"},
      {"their link at the name", real / "sub" / "their-file", real / "sub" / "their-file"},
      {"their link to nothing at the name", real / "sub" / "their-dangling",
       real / "sub" / "their-dangling"},
      {"the user's link leading through theirs", folder_ / "mine-through-theirs" / "file",
       folder_ / "theirs"},
      {"the user's relative link leading through theirs",
       real / "relative-to-theirs" / "sub" / "file", folder_ / "theirs"},
      {"a way back up past theirs", folder_ / "theirs" / ".." / "real" / "sub" / "file",
       folder_ / "theirs"},
  };
  // Without root, "their" links are the user's own: only the cases without one can be checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without root, every "their" link belongs to the user, so only rows expecting no link are
    // checked.
    if (!c.named.empty() && !asRoot) continue;
    const std::optional<PathDescription> found = linkOfAnotherUserOnTheWay(c.path);
    if (c.named.empty()) {
      // The message is built only on failure, that is when a value was found, so found->text is
      // never read from an empty optional.
      EXPECT_FALSE(found.has_value()) << found->text;
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->text.rfind(c.named.string() + " is a link of user 65534", 0), 0u)
        << found->text;
  }
  // Skipped after the loop, so runs without root still checked the rows that need no other user,
  // yet report the test as incomplete.
  if (!asRoot) GTEST_SKIP() << "only root can make a link of another user";
}

}  // namespace
}  // namespace platform
