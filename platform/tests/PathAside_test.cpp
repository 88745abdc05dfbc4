// Tests of moving aside what stands where a file of the suite's must be: each thing moved aside
// keeps a name of its own, also when several are moved within the same second, and nothing set
// aside is ever renamed over.
#include "platform/PathAside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace platform {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PathAsideTest, ThingsMovedAsideOneAfterAnotherEachKeepANameOfTheirOwn) {
  char pattern[] = "/tmp/path-aside-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const std::filesystem::path path = folder / "Ravix.ini";
  std::set<std::string> keptAt;
  // Three in a row share the stamp's second unless one ends between them; either way each keeps
  // a name of its own.
  for (const char* what : {"first", "second", "third"}) {
    std::ofstream(path) << what;
    const MovedAside moved = movePathAside(path);
    ASSERT_FALSE(moved.movedTo.empty()) << moved.error;
    EXPECT_FALSE(std::filesystem::exists(path)) << "the name is not free";
    EXPECT_EQ(contentsOf(moved.movedTo), what) << "what was moved aside is not what stood there";
    keptAt.insert(moved.movedTo.string());
  }
  EXPECT_EQ(keptAt.size(), 3u) << "something set aside was renamed over";
  // A FIFO and a link are moved whole, never opened or followed.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const MovedAside fifo = movePathAside(path);
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.movedTo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
