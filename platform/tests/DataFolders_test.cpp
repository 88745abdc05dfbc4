// Tests of the data, settings and run-time roots under the environments the suite meets.
#include "platform/DataFolders.h"

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"

namespace platform {
namespace {

TEST(DataFoldersTest, RootsFollowMorvaneDataDirThenXdgThenHome) {
  struct Case {
    const char* what;
    const char* dataDir;
    const char* xdgData;
    const char* xdgConfig;
    const char* xdgRuntime;
    const char* common;
    const char* local;
    const char* config;
    const char* runtime;
  };
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, nullptr, nullptr, "/var/lib", "/home/u/.local/share",
       "/home/u/.config", "/home/u/.local/share"},
      {"XDG set", nullptr, "/x/data", "/x/config", "/run/user/7", "/var/lib", "/x/data",
       "/x/config", "/run/user/7"},
      {"relative XDG ignored", nullptr, "x/data", "x/config", "run", "/var/lib",
       "/home/u/.local/share", "/home/u/.config", "/home/u/.local/share"},
      {"empty values ignored", "", "", "", "", "/var/lib", "/home/u/.local/share",
       "/home/u/.config", "/home/u/.local/share"},
      {"MORVANE_DATA_DIR wins", "/t/data", "/x/data", "/x/config", "/run/user/7", "/t/data",
       "/t/data", "/t/data/config", "/t/data/run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedEnvironment environment;
    environment.set("HOME", "/home/u");
    environment.set(kDataDirVariable, c.dataDir);
    environment.set("XDG_DATA_HOME", c.xdgData);
    environment.set("XDG_CONFIG_HOME", c.xdgConfig);
    environment.set("XDG_RUNTIME_DIR", c.xdgRuntime);
    EXPECT_EQ(commonDataRoot(), c.common);
    EXPECT_EQ(localDataRoot(), c.local);
    EXPECT_EQ(configRoot(), c.config);
    EXPECT_EQ(runtimeRoot(), c.runtime);
  }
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
