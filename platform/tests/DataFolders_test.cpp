// Tests of the data, settings and run-time roots under the environments the suite meets.
#include "platform/DataFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ScopedEnvironment.h"

namespace platform {
namespace {

TEST(DataFoldersTest, RootsFollowMorvaneDataDirThenXdgThenHome) {
  struct Case {
    const char* what;
    const char* dataDir;
    const char* xdgData;
    const char* xdgConfig;
    const char* common;
    const char* local;
    const char* config;
  };
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, nullptr, "/var/lib", "/home/u/.local/share",
       "/home/u/.config"},
      {"XDG set", nullptr, "/x/data", "/x/config", "/var/lib", "/x/data", "/x/config"},
      {"relative XDG ignored", nullptr, "x/data", "x/config", "/var/lib", "/home/u/.local/share",
       "/home/u/.config"},
      {"empty values ignored", "", "", "", "/var/lib", "/home/u/.local/share", "/home/u/.config"},
      {"MORVANE_DATA_DIR wins", "/t/data", "/x/data", "/x/config", "/t/data", "/t/data",
       "/t/data/config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedEnvironment environment;
    environment.set("HOME", "/home/u");
    environment.set(kDataDirVariable, c.dataDir);
    environment.set("XDG_DATA_HOME", c.xdgData);
    environment.set("XDG_CONFIG_HOME", c.xdgConfig);
    EXPECT_EQ(commonDataRoot(), c.common);
    EXPECT_EQ(localDataRoot(), c.local);
    EXPECT_EQ(configRoot(), c.config);
  }
}

// The run-time folder serves only when it is the user's alone. The system's folder
// (XDG_RUNTIME_DIR) is taken as it is or not at all; the suite's own ($MORVANE_DATA_DIR/run, and
// the fallback in the user's data folder) is made, or closed to others, by the suite. What is
// not used is said, for the program's log.
TEST(DataFoldersTest, TheRunTimeFolderServesOnlyWhenItIsTheUsersAlone) {
  char rootTemplate[] = "/tmp/morvane-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(rootTemplate), nullptr);
  const std::filesystem::path root = rootTemplate;
  const std::filesystem::path data = root / "data";
  const std::filesystem::path system = root / "system";
  const std::filesystem::path fallback = data / kRuntimeFallbackSubfolder;
  const std::filesystem::path shared = root / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  struct Case {
    const char* what;
    bool dataDir;                      // MORVANE_DATA_DIR is set to `data`
    std::function<void()> prepare;     // puts things in place under `root`
    std::filesystem::path xdgRuntime;  // XDG_RUNTIME_DIR (empty: unset)
    std::filesystem::path expected;    // the folder that serves
    std::string refusedPart;           // a part of the reason (empty: none given)
  };
  const Case cases[] = {
      {"the system's private folder", false, [&] { ASSERT_EQ(mkdir(system.c_str(), 0700), 0); },
       system, system, ""},
      {"the system's folder open to all", false, [] {}, shared, fallback,
       shared.string() + " is a folder of user " + std::to_string(geteuid()) + " (mode 1777)"},
      {"the system's folder a file", false, [&] { std::ofstream(root / "file") << "x"; },
       root / "file", fallback, "is a file"},
      {"no system folder", false, [] {}, "", fallback, ""},
      {"the suite's own folder, missing", true, [] {}, shared, data / "run", ""},
      {"the suite's own folder, open to others", true,
       [&] {
         std::filesystem::create_directories(data / "run");
         ASSERT_EQ(chmod((data / "run").c_str(), 0777), 0);
       },
       shared, data / "run", ""},
      {"the suite's own place, a link", true,
       [&] {
         std::filesystem::create_directories(data);
         std::filesystem::create_directory_symlink(system, data / "run");
       },
       "", fallback, (data / "run").string() + " is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    for (const auto& path : {data, system}) std::filesystem::remove_all(path, ignored);
    std::filesystem::remove(root / "file", ignored);
    c.prepare();
    testing::ScopedEnvironment environment;
    environment.set(kDataDirVariable, c.dataDir ? data.c_str() : nullptr);
    environment.set("XDG_DATA_HOME", data.c_str());
    environment.set("XDG_RUNTIME_DIR", c.xdgRuntime.empty() ? nullptr : c.xdgRuntime.c_str());

    const RuntimeFolder folder = runtimeFolder();
    EXPECT_EQ(folder.path, c.expected);
    if (c.refusedPart.empty()) {
      EXPECT_EQ(folder.refused, "");
    } else {
      EXPECT_NE(folder.refused.find(c.refusedPart), std::string::npos) << folder.refused;
      EXPECT_NE(folder.refused.find(fallback.string() + " serves instead"), std::string::npos)
          << folder.refused;
    }
    struct stat info {};
    ASSERT_EQ(lstat(folder.path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_mode & 0077, 0u) << "others may enter " << folder.path;
  }
  struct stat sharedInfo {};
  ASSERT_EQ(stat(shared.c_str(), &sharedInfo), 0);
  EXPECT_EQ(sharedInfo.st_mode & 07777, 01777u) << "the system's folder was changed";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

// Another user's link on the way to a run-time folder (the system's or the suite's own) could
// lead the user's locks and logs into a folder of that user's choosing: such a folder is not
// used, and the link is named.
TEST(DataFoldersTest, ARunTimeFolderReachedThroughAnotherUsersLinkIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a link of another user";
  char rootTemplate[] = "/tmp/morvane-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(rootTemplate), nullptr);
  const std::filesystem::path root = rootTemplate;
  const std::filesystem::path privateFolder = root / "private";
  ASSERT_EQ(mkdir(privateFolder.c_str(), 0700), 0);
  const std::filesystem::path theirs = root / "theirs";
  std::filesystem::create_symlink(privateFolder, theirs);
  ASSERT_EQ(lchown(theirs.c_str(), 65534, 65534), 0);
  const std::filesystem::path data = root / "data";
  struct Case {
    const char* what;
    const char* dataDir;     // MORVANE_DATA_DIR
    const char* xdgRuntime;  // XDG_RUNTIME_DIR
    std::filesystem::path expected;
  };
  // MORVANE_DATA_DIR holds the fallback too: then no folder is left.
  const Case cases[] = {
      {"the system's folder is their link", nullptr, theirs.c_str(),
       data / kRuntimeFallbackSubfolder},
      {"their link above the suite's own folders", theirs.c_str(), nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedEnvironment environment;
    environment.set(kDataDirVariable, c.dataDir);
    environment.set("XDG_DATA_HOME", data.c_str());
    environment.set("XDG_RUNTIME_DIR", c.xdgRuntime);
    const RuntimeFolder folder = runtimeFolder();
    EXPECT_EQ(folder.path, c.expected);
    EXPECT_NE(folder.refused.find(theirs.string() + " is a link of user 65534"), std::string::npos)
        << folder.refused;
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

TEST(DataFoldersTest, WithoutHomeTheUsersHomeFromThePasswordDatabaseIsUsed) {
  testing::ScopedEnvironment environment;
  environment.set("HOME", nullptr);
  environment.set(kDataDirVariable, nullptr);
  environment.set("XDG_CONFIG_HOME", nullptr);
  const auto config = configRoot();
  EXPECT_TRUE(config.is_absolute()) << config;
  EXPECT_EQ(config.filename(), ".config");
}

TEST(DataFoldersTest, TheProgramFolderIsTheFolderOfTheRunningExecutable) {
  const auto folder = programDir();
  EXPECT_TRUE(std::filesystem::exists(folder / "platform_test")) << folder;
}

}  // namespace
}  // namespace platform
