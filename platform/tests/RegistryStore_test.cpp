// Tests of the registry store: values round-trip through the file exactly, in any locale, next
// to what else is in it, and two processes writing at once lose nothing.
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>

#include "ChildExit.h"
#include "HostileFiles.h"
#include "MutationFuzz.h"
#include "ScopedEnvironment.h"
#include "platform/DataFolders.h"

namespace platform {
namespace {

// Reads the file in binary mode, so line endings come back exactly as stored and whole-file
// comparisons are byte for byte; a file that cannot be opened yields an empty string.
std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Each test gets a fresh folder from mkdtemp and points the data folder variable at it, so a
// RegistryStore made without a path lands inside it (dataDir_/config/Morvane/registry.ini, as the
// first test checks). The variable goes back to its old value when the fixture goes.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; after the
    // call it holds the folder's real name.
    char pattern[] = "/tmp/morvane-registry-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir_ = pattern;
    environment_.set(kDataDirVariable, pattern);
  }
  void TearDown() override {
    // The error_code overload reports a failed removal instead of throwing, so cleanup cannot fail
    // a test that passed.
    std::error_code error;
    std::filesystem::remove_all(dataDir_, error);
  }

  std::filesystem::path dataDir_;
  testing::ScopedEnvironment environment_;
};

TEST_F(RegistryStoreTest, ValuesRoundTripExactlyThroughTheFile) {
  RegistryStore store;
  EXPECT_EQ(store.path(), dataDir_ / "config" / "Morvane" / "registry.ini");
  EXPECT_FALSE(store.read("Vistrel", "InstallDir")) << "no file yet";

  // These values hold what a line-based key=value format could misread: separators, edge spaces,
  // line breaks, escapes, a header look-alike and non-ASCII bytes.
  const std::pair<const char*, std::string> values[] = {
      {"Plain", "C:/Program Files/Morvane"},
      {"Empty", ""},
      {"Equals", "a=b=c"},
      {"Spaces", "  padded  "},
      {"Lines", "one\ntwo\r\nthree"},
      {"Backslashes", "C:\\Morvane\\n\\"},
      {"Brackets", "[Section]"},
      {"Utf8", "Größe ✓"},
  };
  for (const auto& [key, value] : values) ASSERT_TRUE(store.write("Vistrel", key, value)) << key;
  // The lowest 32-bit value, passed as a 64-bit integer, checks that the sign and all digits
  // survive the text form.
  ASSERT_TRUE(store.writeInteger("Vistrel", "Serial", -2147483648LL));
  // One third has no short decimal form, so the exact equality on read-back needs the writer to
  // print enough digits to round-trip the double.
  ASSERT_TRUE(store.writeNumber("Vistrel", "Third", 1.0 / 3.0));
  ASSERT_TRUE(store.write("Ravix", "Plain", "another section"));

  // A second store on the same path. Later checks show it sees writes made through the first store
  // after it was constructed.
  const RegistryStore reader(store.path());
  for (const auto& [key, value] : values) {
    EXPECT_EQ(reader.read("Vistrel", key).value_or("<missing>"), value) << key;
  }
  EXPECT_EQ(reader.readInteger("Vistrel", "Serial"), -2147483648LL);
  EXPECT_EQ(reader.readNumber("Vistrel", "Third"), 1.0 / 3.0);
  EXPECT_EQ(reader.read("Ravix", "Plain"), "another section");
  EXPECT_EQ(reader.read("VISTREL", "plain"), "C:/Program Files/Morvane") << "names ignore case";
  EXPECT_FALSE(reader.readInteger("Vistrel", "Plain")) << "not a number";
  EXPECT_FALSE(reader.readNumber("Vistrel", "Empty")) << "not a number";

  // The differently cased names still match the existing entry and replace its value, as the read
  // through the original case shows.
  ASSERT_TRUE(store.write("vistrel", "PLAIN", "changed"));
  EXPECT_EQ(reader.read("Vistrel", "Plain"), "changed");
  ASSERT_TRUE(store.remove("Vistrel", "Plain"));
  EXPECT_FALSE(reader.read("Vistrel", "Plain"));
  // Removing a key that is already gone, or one in a missing section, counts as success.
  EXPECT_TRUE(store.remove("Vistrel", "Plain")) << "already gone";
  EXPECT_TRUE(store.remove("Nowhere", "Nothing"));
  EXPECT_EQ(reader.read("Vistrel", "Equals"), "a=b=c") << "other keys untouched";
}

TEST_F(RegistryStoreTest, NumbersAndTextAreUnchangedUnderAGermanLocale) {
  // Installing a copy of the current global locale returns the previous one, kept so it can be put
  // back at the end.
  const std::locale previous = std::locale::global(std::locale());
  // setlocale returns null when the named locale is not installed; nothing has been changed yet,
  // so skipping needs no restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (tools/install-deps generates it)";
  }
  std::locale::global(std::locale("de_DE.UTF-8"));

  RegistryStore store;
  ASSERT_TRUE(store.writeNumber("Display", "WidthMm", 285.5));
  ASSERT_TRUE(store.writeInteger("Display", "Pixels", 1234567));
  ASSERT_TRUE(store.write("Display", "Name", "Größe 0,5"));
  const std::string content = contentOf(store.path());
  // A German locale uses a comma as the decimal mark. The file must still hold 285.5 with a point
  // and 1234567 with no grouping, so that it reads the same under any locale.
  EXPECT_NE(content.find("WidthMm=285.5\n"), std::string::npos) << content;
  EXPECT_NE(content.find("Pixels=1234567\n"), std::string::npos) << content;
  EXPECT_EQ(store.readNumber("Display", "WidthMm"), 285.5);
  EXPECT_EQ(store.readInteger("Display", "Pixels"), 1234567);
  EXPECT_EQ(store.read("Display", "Name"), "Größe 0,5");
  EXPECT_FALSE(store.readNumber("Display", "Name"));

  std::setlocale(LC_ALL, "C");
  std::locale::global(previous);
}

TEST_F(RegistryStoreTest, ChangesKeepCommentsAndEverythingElseInTheFile) {
  const auto file = dataDir_ / "registry.ini";
  std::ofstream(file) << "; written by hand\r\n"
                         "[Vistrel]\r\n"
                         "InstallDir = /opt/morvane\r\n"
                         "\r\n"
                         "[Ravix]\r\n"
                         "# keep me\r\n"
                         "Autostart=1\r\n";
  RegistryStore store(file);
  // The spaces around "=" are handled differently: "InstallDir " still matches the key, but the
  // value keeps its leading space.
  EXPECT_EQ(store.read("Vistrel", "InstallDir"), " /opt/morvane");
  ASSERT_TRUE(store.write("Vistrel", "Language", "de"));
  ASSERT_TRUE(store.remove("Ravix", "Autostart"));
  // Expected: CRLF becomes LF, and the new key goes at the end of its own section, before the
  // blank line. The removed key's line is dropped, while comments, blank lines and the
  // hand-written "key = value" spacing stay.
  EXPECT_EQ(contentOf(file),
            "; written by hand\n"
            "[Vistrel]\n"
            "InstallDir = /opt/morvane\n"
            "Language=de\n"
            "\n"
            "[Ravix]\n"
            "# keep me\n");
}

TEST_F(RegistryStoreTest, AWriteThatCannotHappenFailsAndChangesNothing) {
  RegistryStore store;
  ASSERT_TRUE(store.write("Vistrel", "Kept", "yes"));
  const std::string before = contentOf(store.path());
  struct Case {
    const char* section;
    const char* key;
  };
  // Rejected names: empty ones, a ']' or line break in a section, and a key with '=' or a line
  // break or starting with ';' or '['. Each write fails and the file stays unchanged byte for
  // byte.
  for (const Case& c :
       {Case{"", "Key"}, Case{"Vistrel", ""}, Case{"Vis]trel", "Key"}, Case{"Vistrel", "a=b"},
        Case{"Vistrel", "two\nlines"}, Case{"Vi\nstrel", "Key"}, Case{"Vistrel", ";comment"},
        Case{"Vistrel", "[Other]"}}) {
    EXPECT_FALSE(store.write(c.section, c.key, "value")) << c.section << " / " << c.key;
  }
  EXPECT_EQ(contentOf(store.path()), before);

  // A file sits where the store's folder should be.
  std::ofstream(dataDir_ / "blocker") << "a file";
  // One folder on this path is a regular file, so the store's folder cannot be made. The write
  // fails and the read finds nothing.
  RegistryStore blocked(dataDir_ / "blocker" / "Morvane" / "registry.ini");
  EXPECT_FALSE(blocked.write("Vistrel", "Key", "value"));
  EXPECT_FALSE(blocked.read("Vistrel", "Key"));
}

TEST_F(RegistryStoreTest, AStoreFileThatIsNoRegularFileIsRefusedAtOnceAndNeverReplaced) {
  std::filesystem::create_directories(dataDir_ / "stores");
  const auto paths = testing::MakeHostilePaths(dataDir_ / "stores", "registry", ".ini",
                                               RegistryStore::kMaxFileBytes + 1);
  for (const testing::HostilePath& hostile : paths) {
    RegistryStore store(hostile.path);
    // "unset" and true are the opposite of the expected results, so a lambda that did not run to
    // its end cannot pass the checks.
    std::optional<std::string> value = "unset";
    bool written = true;
    ASSERT_TRUE(testing::ReturnsWithin(
        [&] {
          value = store.read("Vistrel", "Key");
          // These two kinds are only read, not written.
          if (hostile.kind != testing::HostileKind::DanglingLink &&
              hostile.kind != testing::HostileKind::FileAsFolder) {
            written = store.write("Vistrel", "Key", "value");
          }
        },
        std::chrono::seconds(5), std::string("the store on a ") + hostile.what));
    EXPECT_FALSE(value) << hostile.what;
    if (hostile.kind == testing::HostileKind::TooLarge) {
      // A file one byte over kMaxFileBytes is refused for writing and keeps its exact size.
      EXPECT_FALSE(written) << "an outsize store is never replaced by one value";
      EXPECT_EQ(std::filesystem::file_size(hostile.path), RegistryStore::kMaxFileBytes + 1);
    }
  }
}

// The file at registry.ini.tmp beside the store stands in for a leftover of an earlier write. Each
// case uses its own folder so that one case's leftovers cannot affect the next.
TEST_F(RegistryStoreTest, AnythingButARegularFileAtTheTemporaryNameFailsTheWriteAtOnce) {
  const struct {
    testing::HostileKind kind;
    bool written;  // a regular file left there by an unfinished write is written over
  } kCases[] = {
      {testing::HostileKind::Fifo, false},    {testing::HostileKind::Folder, false},
      {testing::HostileKind::Device, false},  {testing::HostileKind::DanglingLink, false},
      {testing::HostileKind::TooLarge, true},
  };
  int folderNumber = 0;
  for (const auto& test : kCases) {
    const auto folder = dataDir_ / ("store" + std::to_string(folderNumber++));
    std::filesystem::create_directories(folder);
    RegistryStore store(folder / "registry.ini");
    ASSERT_TRUE(store.write("Vistrel", "Key", "old"));
    testing::MakeHostilePath(test.kind, folder / "registry.ini.tmp", 1 << 20);
    // Starting from the opposite of the expected result makes an unfinished lambda fail the check
    // below.
    bool written = !test.written;
    ASSERT_TRUE(testing::ReturnsWithin([&] { written = store.write("Vistrel", "Key", "new"); },
                                       std::chrono::seconds(5),
                                       "a write with something at the temporary name"));
    EXPECT_EQ(written, test.written) << folder;
    // A failed write leaves the earlier value "old" readable.
    EXPECT_EQ(store.read("Vistrel", "Key"), test.written ? "new" : "old") << folder;
  }
}

TEST_F(RegistryStoreTest, NumbersThatAreNotFiniteAreNeitherReadNorWritten) {
  RegistryStore store;
  // write stores these as plain text. readNumber rejects every spelling of NaN and infinity, and
  // also 1e999 and -1e400, which overflow a double.
  const char* kNotFinite[] = {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e400"};
  for (const char* text : kNotFinite) {
    ASSERT_TRUE(store.write("Vistrel", "Number", text));
    EXPECT_FALSE(store.readNumber("Vistrel", "Number")) << text;
  }
  // One past the largest 64-bit integer, one below the smallest, a fraction, hex and empty text
  // all fail readInteger.
  const char* kNotWhole[] = {"9223372036854775808", "-9223372036854775809", "1.5", "0x10", ""};
  for (const char* text : kNotWhole) {
    ASSERT_TRUE(store.write("Vistrel", "Whole", text));
    EXPECT_FALSE(store.readInteger("Vistrel", "Whole")) << text;
  }
  ASSERT_TRUE(store.writeNumber("Vistrel", "Number", 0.25));
  EXPECT_FALSE(store.writeNumber("Vistrel", "Number", std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(store.writeNumber("Vistrel", "Number", -std::numeric_limits<double>::infinity()));
  // The refused NaN and infinity writes left the earlier 0.25 in place.
  EXPECT_EQ(store.readNumber("Vistrel", "Number"), 0.25);
}

TEST_F(RegistryStoreTest, FuzzedStoreFilesReadWithoutFaultAndKeepTheirOtherLinesOnAWrite) {
  const std::filesystem::path file = dataDir_ / "fuzzed.ini";
  const std::vector<std::string> seeds = {
      "[Vistrel]\nInstallDir=/opt/morvane\nSerial=-2147483648\nRatio=0.1\n\n[Other]\nA=b\n",
      "; comment\n[Vistrel]\r\nLines=one\\ntwo\r\n",
      // A header ending in two carriage returns: it opens its section before a write as after.
      "; comment\n[Vistrel]\r\r\nines=mment\n[VistreVi\n[V\xfdstrel]\r\nLinesnan\r\n",
  };
  const std::string problem = testing::RunMutationFuzz(
      seeds,
      [&](std::string_view input) {
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << input; }
        RegistryStore store(file);
        for (const char* key : {"InstallDir", "Serial", "Ratio", "Lines", "A"}) {
          (void)store.read("Vistrel", key);
          (void)store.readInteger("Vistrel", key);
          if (const auto number = store.readNumber("Vistrel", key);
              number && !std::isfinite(*number)) {
            return std::string("a number that is not finite was read");
          }
        }
        // On any input of up to 4096 bytes, a new key must be writable and then readable.
        if (!store.write("Vistrel", "Added", "value")) return std::string("a write failed");
        if (store.read("Vistrel", "Added") != "value")
          return std::string("a written value is lost");
        return std::string();
      },
      {.maxInputs = 20'000, .budget = std::chrono::milliseconds(2000), .maxBytes = 4096});
  EXPECT_EQ(problem, "");
}

// Each child writes 40 keys into its own section of one shared file. Since a write keeps the rest
// of the file, the check is that neither writer's keys are dropped by the other's rewrites.
TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNoValue) {
  constexpr int kKeysEach = 40;
  RegistryStore store;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      bool ok = true;
      for (int i = 0; i < kKeysEach; ++i) {
        // The write comes before "&& ok", so a failure does not short-circuit the writes that
        // follow it.
        ok = store.writeInteger("Writer" + std::to_string(child), "Key" + std::to_string(i), i) &&
             ok;
      }
      // _exit keeps the child from returning into the test framework. Otherwise it would run
      // TearDown, which deletes the shared data folder, and the rest of the suite.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    EXPECT_EQ(platform::testing::childExitCode(child), 0) << "a writer failed or did not end";
  }
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kKeysEach; ++i) {
      EXPECT_EQ(store.readInteger("Writer" + std::to_string(child), "Key" + std::to_string(i)), i)
          << "writer " << child << " key " << i;
    }
  }
}

}  // namespace
}  // namespace platform
