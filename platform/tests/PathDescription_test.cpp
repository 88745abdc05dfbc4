// Tests of the description of what stands at a path: every kind a name can stand for, whose it
// is, and what a link leads to.
#include "platform/PathDescription.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "TestFolder.h"

namespace platform {
namespace {

// Each test gets its own folder under /tmp from TestFolder; the one socket a test may bind is kept
// in socket_ and closed in TearDown.
class PathDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT failing in SetUp stops the test before its body runs.
    ASSERT_TRUE(made_.made()) << "cannot make a folder in /tmp";
    folder_ = made_.path();
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
  }

  std::string path(const char* name) const { return (folder_ / name).string(); }

  // Returns 0 when made, -1 when open fails, else chmod's result; O_EXCL makes an existing name
  // fail instead of being reused.
  static int makeFile(const std::string& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    ::close(fd);
    return ::chmod(path.c_str(), mode);  // past the umask
  }

  // The descriptor is kept open for TearDown; strncpy copies at most sun_path minus one bytes, so
  // the zeroed address keeps a terminating NUL even for a long path.
  int makeSocket(const std::string& path) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }

  testing::TestFolder made_{"path-description"};
  std::filesystem::path folder_;
  int socket_ = -1;
};

// Each case makes one thing under its own name, then checks its kind, the kind a link leads to,
// the short kind text, how the text begins and, for a link, what it says it leads to.
TEST_F(PathDescriptionTest, EveryKindIsNamedWithItsOwnerAndMode) {
  const std::string me = "user " + std::to_string(geteuid());
  struct Case {
    const char* name;
    std::function<int(const std::string&)> make;  // 0 when made
    PathKind kind;
    PathKind target;
    std::string kindText;
    std::string after;         // what follows "<path>"
    // Left empty, find("") returns 0, so this check passes for anything that is not a link.
    std::string leadsTo = {};  // for a link: what the text says it leads to
  };
  const std::string target = path("target");
  const Case cases[] = {
      {"missing", [](const std::string&) { return 0; }, PathKind::Missing, PathKind::Missing,
       "nothing", " does not exist"},
      {"file", [](const std::string& p) { return makeFile(p, 0640); }, PathKind::File,
       PathKind::File, "a file", " is a file of " + me + " (mode 0640)"},
      {"hard-linked file",
       [](const std::string& p) {
         // A second name for the same file gives it a link count of 2, which must be reported as
         // HardLinkedFile rather than File.
         return makeFile(p + ".first", 0600) == 0 ? ::link((p + ".first").c_str(), p.c_str()) : -1;
       },
       PathKind::HardLinkedFile, PathKind::HardLinkedFile, "a file with 2 names (hard links)",
       " is a file with 2 names (hard links) of " + me + " (mode 0600)"},
      {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0750); }, PathKind::Folder,
       PathKind::Folder, "a folder", " is a folder of " + me + " (mode 0750)"},
      {"sticky folder",
       [](const std::string& p) {
         // mkdir's mode is cut by the umask, so chmod sets 01777 afterwards; the sticky bit must
         // show as the leading 1 of "mode 1777" while the kind stays Folder.
         return ::mkdir(p.c_str(), 0700) == 0 ? ::chmod(p.c_str(), 01777) : -1;
       },
       PathKind::Folder, PathKind::Folder, "a folder", " is a folder of " + me + " (mode 1777)"},
      {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); }, PathKind::Fifo,
       PathKind::Fifo, "a FIFO", " is a FIFO of " + me + " (mode 0600)"},
      {"socket", [this](const std::string& p) { return makeSocket(p); }, PathKind::Socket,
       PathKind::Socket, "a socket", " is a socket of " + me},
      {"link to a file",
       [&](const std::string& p) {
         // The target is made by this case, under the fixed name "target" in the folder, and must
         // be described as a file with its own owner and mode.
         return makeFile(target, 0600) == 0 ? ::symlink(target.c_str(), p.c_str()) : -1;
       },
       PathKind::Link, PathKind::File, "a link to a file", " is a link of " + me,
       ", to " + target + ", a file of " + me + " (mode 0600)"},
      {"link to nothing",
       [](const std::string& p) { return ::symlink("/nonexistent/file", p.c_str()); },
       PathKind::Link, PathKind::Missing, "a link to nothing", " is a link of " + me,
       ", to /nonexistent/file, which does not exist"},
      {"link to a character device",
       [](const std::string& p) { return ::symlink("/dev/null", p.c_str()); }, PathKind::Link,
       PathKind::CharacterDevice, "a link to a character device", " is a link of " + me,
       ", to /dev/null, a character device of user 0 (mode 0666)"},
      {"link in a loop", [](const std::string& p) { return ::symlink(p.c_str(), p.c_str()); },
       PathKind::Link, PathKind::Unreachable, "a link to something that cannot be looked at",
       " is a link of " + me, ", something that cannot be looked at (Too many levels"},
  };
  // All cases share one folder, each under its own name, so no case stands on a name another
  // already made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = path(c.name);
    // errno still holds the failed call's reason, which is printed with the failure.
    ASSERT_EQ(c.make(at), 0) << std::strerror(errno);
    const PathDescription description = describePath(at);
    EXPECT_EQ(description.kind, c.kind);
    EXPECT_EQ(description.target, c.target);
    EXPECT_EQ(description.kindText, c.kindText);
    // rfind with position 0 only matches at the start, so this is a starts-with test: the text
    // must begin with the path followed by `after`.
    EXPECT_EQ(description.text.rfind(at + c.after, 0), 0u) << description.text;
    EXPECT_NE(description.text.find(c.leadsTo), std::string::npos) << description.text;
    // Nothing exists to own a missing path; for every other kind the owner is this user and the
    // whole text is the path, " is " and the what field.
    if (c.kind != PathKind::Missing) {
      EXPECT_EQ(description.owner, geteuid());
      EXPECT_EQ(description.text, at + " is " + description.what);
    }
  }
}

// The device is reached directly, not through a link; a name below a regular file is expected as
// Missing, one below a self-pointing link as Unreachable with the system's message in parentheses.
TEST_F(PathDescriptionTest, ADeviceAndAPathBelowAFileOrALoopAreTold) {
  struct Case {
    std::string path;
    PathKind kind;
    std::string text;
  };
  // The relative target "loop" resolves in the link's own folder, so the link points at itself.
  ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
  ASSERT_EQ(makeFile(path("file"), 0600), 0);
  const Case cases[] = {
      {"/dev/null", PathKind::CharacterDevice,
       "/dev/null is a character device of user 0 (mode 0666)"},
      {path("file") + "/below", PathKind::Missing, path("file") + "/below does not exist"},
      {path("loop") + "/below", PathKind::Unreachable,
       path("loop") + "/below cannot be looked at (Too many levels of symbolic links)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathDescription description = describePath(c.path);
    EXPECT_EQ(description.kind, c.kind);
    // Only the start is compared, as in the test above.
    EXPECT_EQ(description.text.rfind(c.text, 0), 0u) << description.text;
  }
}

TEST_F(PathDescriptionTest, AnotherUsersThingNamesTheUserAndTheAccount) {
  // Giving a file to another user with chown needs root.
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string file = path("theirs");
  ASSERT_EQ(makeFile(file, 0644), 0);
  // Uid and gid 65534 are the user OtherUserProcess switches to.
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  const PathDescription description = describePath(file);
  EXPECT_EQ(description.owner, 65534u);
  // Only the text up to "account " is compared, so any account name the system gives 65534 passes.
  EXPECT_EQ(description.text.rfind(file + " is a file of user 65534 (mode 0644), account ", 0), 0u)
      << description.text;
  // The root's own account is named as well.
  EXPECT_NE(describePath("/").text.find("of user 0 (mode 0755), account root"), std::string::npos)
      << describePath("/").text;
}

}  // namespace
}  // namespace platform
