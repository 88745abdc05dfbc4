// The settings store: the line format, typed conversions, saving with the file's own lines kept,
// crash-safe saving, Windows-1252 text, and hostile files.
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "HostileFiles.h"
#include "Log.h"
#include "MutationFuzz.h"
#include "SettingsLine.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// Each test gets a fresh temporary folder and an empty store.
class SettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = folder_ / name;
    WriteFileBytes(file, bytes);
    return file;
  }

  TempDataFolder folder_;
  SettingsStore store_;
};

TEST_F(SettingsStoreTest, SettingLinesGiveKeyAndValue) {
  struct Case {
    const char* line;
    const char* key;  // nullptr: not a setting line
    const char* value;
  };
  // All blanks inside the brackets are dropped from the key, but underscores stay. "=" signs and
  // blanks around the value are skipped, and the value ends at the first "//". For example, "[
  // Spaced Key ]\t== 7 ==  " gives key SpacedKey and value 7. A line is no setting unless its
  // first non-blank character is "[" and a "]" follows.
  const Case cases[] = {
      {"[Dwell_Time] 15", "Dwell_Time", "15"},
      {"[Dwell_Time] = 15", "Dwell_Time", "15"},
      {"[Dwell_Time]=15 // tenths", "Dwell_Time", "15"},
      {"[Key] = // none", "Key", ""},
      {"  [Dwell Time] 5\r\n", "DwellTime", "5"},
      {"[ Spaced Key ]\t== 7 ==  ", "SpacedKey", "7"},
      {"[Path] a=b // c // d", "Path", "a=b"},
      {"[Url] x/y", "Url", "x/y"},
      {"[]  v", "", "v"},
      {"", nullptr, nullptr},
      {"   \t", nullptr, nullptr},
      {"// [Commented] 1", nullptr, nullptr},
      {"Key] 1", nullptr, nullptr},
      {"[Unclosed 1", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::string_view line = c.line;
    const std::optional<SettingsLine> setting = ParseSettingsLine(line);
    if (c.key == nullptr) {
      EXPECT_FALSE(setting) << c.line;
      continue;
    }
    ASSERT_TRUE(setting) << c.line;
    EXPECT_EQ(setting->key, c.key) << c.line;
    // The parsed line holds offsets of the value within the line, not a copy of it.
    EXPECT_EQ(line.substr(setting->valueBegin, setting->valueEnd - setting->valueBegin), c.value)
        << c.line;
  }
}

TEST_F(SettingsStoreTest, LoadingMergesFilesAndLaterLinesWin) {
  store_.SetText("Kept", "from before");
  // Within one file the later line wins, so Dwell_Time ends up as 11.
  const auto first = File("a.txt", "[Dwell_Time] 10\n[ Dwell_Time ] 11\n[Other] x");
  // "DwellTime" is a key of its own, distinct from "Dwell_Time". A lookup of "Dwell Time" finds it
  // because the lookup drops blanks too.
  const auto second = File("b.txt", "[DwellTime] = 12 // last\n");
  ASSERT_TRUE(store_.LoadSettingsFile(first));
  EXPECT_EQ(store_.Find("Dwell_Time")->value, "11");
  ASSERT_TRUE(store_.LoadSettingsFile(second));
  EXPECT_EQ(store_.currentPath(), second);
  EXPECT_EQ(store_.Find("Dwell Time")->value, "12");
  EXPECT_EQ(store_.Find("Dwell_Time")->value, "11");
  EXPECT_EQ(store_.Find("Other")->value, "x");
  // Loading merges into the store and never clears it.
  EXPECT_EQ(store_.Find("Kept")->value, "from before");
  // Each entry remembers the file its value came from.
  EXPECT_EQ(store_.Find("Other")->source, first);

  EXPECT_FALSE(store_.LoadSettingsFile(folder_ / "missing.txt"));
  // A failed load leaves the current path at the last file that loaded.
  EXPECT_EQ(store_.currentPath(), second);
  SettingsStore fresh;
  EXPECT_FALSE(fresh.LoadSettingsFile());  // no current path yet
}

TEST_F(SettingsStoreTest, TypedGettersConvertLikeTheCLibrary) {
  constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::uint32_t kUIntMax = std::numeric_limits<std::uint32_t>::max();
  struct IntCase {
    const char* value;
    std::int32_t expected;
  };
  // Ints accept a sign and leading blanks, ignore trailing text, read a non-number as 0 and clamp
  // overflow to the int32 range; each of these still returns true.
  for (const IntCase c : {IntCase{"-7", -7},
                          {"99999999999", kIntMax},
                          {"-99999999999", kIntMin},
                          {"+12abc", 12},
                          {"abc", 0},
                          {"\t 42", 42},
                          {"99999999999999999999999", kIntMax}}) {
    store_.SetText("K", c.value);
    std::int32_t out = 555;
    EXPECT_TRUE(store_.GetSettingInt("K", out)) << c.value;
    EXPECT_EQ(out, c.expected) << c.value;
  }
  struct UIntCase {
    const char* value;
    std::uint32_t expected;
  };
  // Unsigned reads accept no leading blank and no sign, both giving 0, and clamp overflow to the
  // uint32 maximum.
  for (const UIntCase c : {UIntCase{"12abc", 12},
                           {"abc", 0},
                           {"-5", 0},
                           {" 5", 0},
                           {"4294967296", kUIntMax},
                           {"99999999999999999999999", kUIntMax}}) {
    store_.SetText("K", c.value);
    std::uint32_t out = 555;
    EXPECT_TRUE(store_.GetSettingUInt("K", out)) << c.value;
    EXPECT_EQ(out, c.expected) << c.value;
  }
  struct DoubleCase {
    const char* value;
    double expected;
  };
  // Unlike the int getters, a double that does not parse leaves the output unchanged (7.25) while
  // still returning true.
  for (const DoubleCase c :
       {DoubleCase{"0.5", 0.5}, {"1e3", 1000.0}, {"abc", 7.25}, {"-2.5xyz", -2.5}}) {
    store_.SetText("K", c.value);
    double out = 7.25;
    EXPECT_TRUE(store_.GetSettingDouble("K", out)) << c.value;
    EXPECT_EQ(out, c.expected) << c.value;
  }
  struct BoolCase {
    const char* value;
    bool found;
    bool expected;
  };
  // Only true/false in any letter case count; other text returns false and leaves the output as it
  // was.
  for (const BoolCase c : {BoolCase{"TRUE", true, true},
                           {"False", true, false},
                           {"yes", false, true},
                           {"1", false, true}}) {
    store_.SetText("K", c.value);
    bool out = true;
    EXPECT_EQ(store_.GetSettingBool("K", out), c.found) << c.value;
    EXPECT_EQ(out, c.expected) << c.value;
  }

  store_.SetText("Empty", "");
  std::int32_t i = 3;
  std::uint32_t u = 3;
  double d = 3;
  bool b = true;
  // An empty value behaves like a missing key: every getter returns false and leaves its output
  // untouched.
  for (const char* key : {"Empty", "Missing"}) {
    EXPECT_FALSE(store_.GetSettingInt(key, i)) << key;
    EXPECT_FALSE(store_.GetSettingUInt(key, u)) << key;
    EXPECT_FALSE(store_.GetSettingDouble(key, d)) << key;
    EXPECT_FALSE(store_.GetSettingBool(key, b)) << key;
  }
  EXPECT_EQ(i, 3);
  EXPECT_EQ(u, 3u);
  EXPECT_EQ(d, 3.0);
  EXPECT_TRUE(b);
}

TEST_F(SettingsStoreTest, SettersWriteCLocaleText) {
  store_.SetSettingDouble("D", 0.1);
  store_.SetSettingDouble("Half", 0.5);
  store_.SetSettingInt("I", -5);
  // SetSettingUInt takes a 64-bit value, written in full.
  store_.SetSettingUInt("U", std::numeric_limits<std::uint64_t>::max());
  store_.SetSettingBool("B", false);
  // Doubles are written with enough digits to read back exactly, and without trailing zeros, as
  // "0.5" shows.
  EXPECT_EQ(store_.Find("D")->value, "0.1000000000000000055511151");
  EXPECT_EQ(store_.Find("Half")->value, "0.5");
  EXPECT_EQ(store_.Find("I")->value, "-5");
  EXPECT_EQ(store_.Find("U")->value, "18446744073709551615");
  EXPECT_EQ(store_.Find("B")->value, "false");
  double half = 0;
  ASSERT_TRUE(store_.GetSettingDouble("Half", half));
  EXPECT_EQ(half, 0.5);
}

TEST_F(SettingsStoreTest, SavingChangesOnlyTheValuesAndAppendsNewKeysInOrder) {
  const auto file = File("Settings_Anna.txt",
                         "// Vistrel settings\r\n"
                         "[Blink_CancelTime] = 8 // eighths\r\n"
                         "[Camera_GPIO_1] 1\n"
                         "[Unknown_Key] = keep me\n"
                         "\n"
                         "[Empty] = // none\n"
                         "[Bare]\n"
                         "[Twice] 1\n"
                         "[Twice] 2\n"
                         "not a setting [x] 4");
  // The saved file keeps each line's separator, comment and line ending, and only the value
  // changes. "[Bare]" gains " 6", and both lines of the duplicated key get the same value. Unknown
  // keys and non-setting lines stay as they were. The new keys are appended in sorted order as
  // "\n[Key] = value", with no final newline.
  store_.SetText("Blink_CancelTime", "12");
  store_.SetText("Camera_GPIO_1", "2");
  store_.SetText("Empty", "5");
  store_.SetText("Bare", "6");
  store_.SetText("Twice", "3");
  store_.SetText("Zeta", "z");
  store_.SetText("Alpha", "a");
  ASSERT_TRUE(store_.SaveSettingsFile(file));
  EXPECT_EQ(ReadFileBytes(file),
            "// Vistrel settings\r\n"
            "[Blink_CancelTime] = 12 // eighths\r\n"
            "[Camera_GPIO_1] 2\n"
            "[Unknown_Key] = keep me\n"
            "\n"
            "[Empty] = 5 // none\n"
            "[Bare] 6\n"
            "[Twice] 3\n"
            "[Twice] 3\n"
            "not a setting [x] 4"
            "\n[Alpha] = a"
            "\n[Zeta] = z");
  // The temporary file used for the save is gone once the save succeeds.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Settings_Anna.txt.temp"));
}

TEST_F(SettingsStoreTest, SavingIntoANewFileWritesEveryKeyAfterAnEmptyFirstLine) {
  store_.SetText("B", "2");
  store_.SetText("A", "1");
  store_.SetText("a", "3");
  const auto file = folder_ / "new.txt";
  ASSERT_TRUE(store_.SaveSettingsFile(file));
  // A new file starts with an empty line, and its keys follow in byte order, so upper-case A and B
  // come before lower-case a.
  EXPECT_EQ(ReadFileBytes(file), "\n[A] = 1\n[B] = 2\n[a] = 3");
  EXPECT_EQ(store_.currentPath(), file);
  store_.SetText("A", "9");
  // The earlier save made this file the current path, so a save without a path goes back to it.
  ASSERT_TRUE(store_.SaveSettingsFile());  // the current path
  EXPECT_EQ(ReadFileBytes(file), "\n[A] = 9\n[B] = 2\n[a] = 3");
}

TEST_F(SettingsStoreTest, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
  ProcessLog().SetFolder(folder_.path());
  LogMessage("First Line");
  const std::string original = "[A] 1\n";
  const auto file = File("System_Settings.txt", original);
  // A folder named like the temporary file makes the write fail before anything is renamed, so the
  // original bytes survive and the failure is logged with the file's name.
  std::filesystem::create_directory(folder_ / "System_Settings.txt.temp");  // blocks the write
  store_.SetText("A", "2");
  EXPECT_FALSE(store_.SaveSettingsFile(file));
  EXPECT_EQ(ReadFileBytes(file), original);
  EXPECT_NE(ReadFileBytes(folder_ / "Log.txt").find("System_Settings.txt"), std::string::npos);

  // A folder at the settings path itself fails both the load and the save, and is logged.
  std::filesystem::create_directory(folder_ / "folder.txt");
  EXPECT_FALSE(store_.SaveSettingsFile(folder_ / "folder.txt"));
  EXPECT_FALSE(store_.LoadSettingsFile(folder_ / "folder.txt"));
  EXPECT_NE(ReadFileBytes(folder_ / "Log.txt").find("folder.txt"), std::string::npos);
  SettingsStore empty;
  // A store that never loaded or saved has no current path, so a save without a path fails.
  EXPECT_FALSE(empty.SaveSettingsFile());
}

TEST_F(SettingsStoreTest, TextIsWindows1252InTheFileAndUtf8InTheStore) {
  const auto file = File("t.txt", "[Name] J\xF6rg \x80 \x81\n[Stay] \xE9t\xE9\n");
  ASSERT_TRUE(store_.LoadSettingsFile(file));
  // Every byte of the file turns into a UTF-8 character in the store.
  EXPECT_EQ(store_.Find("Name")->value, "J\xC3\xB6rg \xE2\x82\xAC \xC2\x81");
  store_.SetText("Name", "Zo\xC3\xAB \xE2\x82\xAC \xE4\xB8\xAD");  // the last one has no byte
  ASSERT_TRUE(store_.SaveSettingsFile(file));
  // A character with no Windows-1252 byte is saved as "?". The untouched Stay line keeps its
  // original bytes.
  EXPECT_EQ(ReadFileBytes(file), "[Name] Zo\xEB \x80 ?\n[Stay] \xE9t\xE9\n");
}

TEST_F(SettingsStoreTest, LinesLongerThanTheReadBufferAreReadAsSeveralLines) {
  const std::string longValue(3000, 'v');
  const auto file = File("long.txt", "[Long] " + longValue + "\n[After] 1\n");
  ASSERT_TRUE(store_.LoadSettingsFile(file));
  // A line longer than the read buffer is cut: the value keeps kSettingsLineBytes minus the 7
  // bytes of "[Long] ", and the rest is read as further lines, which are not settings. The
  // following line still loads.
  EXPECT_EQ(store_.Find("Long")->value.size(), kSettingsLineBytes - 7);
  EXPECT_EQ(store_.Find("After")->value, "1");
}

// Random files made of setting-like pieces and random bytes: loading never fails on them, and a
// store saved over such a file reads back exactly the values it saved.
TEST_F(SettingsStoreTest, HostileFilesLoadAndSaveBackWhatTheStoreHolds) {
  const std::string pieces[] = {"[",   "]",     "=",   "//",   " ",    "\t",
                                "\r",  "\n",    "\n",  "[Key", "Key]", "[A] ",
                                "[B]", "value", "0.5", "\xFF", "\x81", std::string(1, '\0')};
  // A fixed seed makes all 300 files the same on every run.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      if (random() % 5 == 0) {
        bytes += static_cast<char>(random() % 256);
      } else {
        bytes += pieces[random() % std::size(pieces)];
      }
    }
    const auto file = File("hostile.txt", bytes);
    SettingsStore loaded;
    // Any bytes, NUL among them, must load.
    ASSERT_TRUE(loaded.LoadSettingsFile(file)) << round;
    int n = 0;
    for (const auto& [key, entry] : loaded.entries()) {
      // Each key gets a distinct value, so a value saved under the wrong key would show up on
      // reading back.
      loaded.SetText(key, "v" + std::to_string(n++));
    }
    loaded.SetText("Added", "new");
    ASSERT_TRUE(loaded.SaveSettingsFile(file)) << round;
    SettingsStore reread;
    ASSERT_TRUE(reread.LoadSettingsFile(file)) << round;
    // The same count of keys after saving and reloading: a save must neither create nor merge
    // keys, even where the file's stray brackets and line breaks could form new setting lines.
    ASSERT_EQ(reread.entries().size(), loaded.entries().size()) << round << ": " << bytes;
    for (const auto& [key, entry] : loaded.entries()) {
      const SettingsStore::Entry* read = reread.Find(key);
      ASSERT_NE(read, nullptr) << round << ": " << key;
      EXPECT_EQ(read->value, entry.value) << round << ": " << key;
    }
  }
}

TEST_F(SettingsStoreTest, ASettingsFileThatIsNoRegularFileIsRefusedAtOnceAndNeverOverwritten) {
  using platform::testing::HostileKind;
  ProcessLog().SetFolder(folder_.path());
  LogMessage("First Line");
  const auto paths = platform::testing::MakeHostilePaths(folder_.path(), "Settings_Hostile", ".txt",
                                                         kMaxSettingsFileBytes + 1);
  for (const platform::testing::HostilePath& hostile : paths) {
    SettingsStore store;
    store.SetText("Kept", "1");
    bool loaded = true;
    bool saved = true;
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] {
          loaded = store.LoadSettingsFile(hostile.path);
          // No save is tried on a dangling link.
          if (hostile.kind != HostileKind::DanglingLink)
            saved = store.SaveSettingsFile(hostile.path);
        },
        std::chrono::seconds(5), std::string("loading and saving a ") + hostile.what));
    EXPECT_FALSE(loaded) << hostile.what;
    // A refused load adds nothing, so only the key set before the load remains.
    EXPECT_EQ(store.entries().size(), 1u) << hostile.what;
    if (hostile.kind == HostileKind::FileAsFolder || hostile.kind == HostileKind::DanglingLink) {
      continue;  // nothing there to lose
    }
    EXPECT_FALSE(saved) << hostile.what << ": whatever is there is not replaced";
    EXPECT_NE(ReadFileBytes(folder_ / "Log.txt").find(hostile.path.string() + ": it is"),
              std::string::npos)
        << hostile.what << " is logged with its reason";
  }
  EXPECT_EQ(std::filesystem::file_size(paths[4].path), kMaxSettingsFileBytes + 1)
      << "an outsize file keeps every byte";
}

// Texts in a settings file that no setting can hold: NaN, infinities and numbers beyond the
// type's range never reach a typed value; every finite value loads, saves and loads the same.
TEST_F(SettingsStoreTest, NumbersOutOfTheirTypesRangeAreRefusedOrClampedAndFiniteOnesRoundTrip) {
  // NaN, the infinities and exponents beyond double's range all leave the value as it was.
  const char* kNotFinite[] = {"nan", "NAN(123)", "-nan", "inf", "-Infinity", "1e999", "-1e400"};
  for (const char* text : kNotFinite) {
    store_.SetText("D", text);
    double value = 7.5;
    store_.GetSettingDouble("D", value);
    EXPECT_EQ(value, 7.5) << text;
  }
  const struct {
    const char* text;
    std::int32_t expected;
  } kInts[] = {{"2147483648", INT32_MAX},
               {"-2147483649", INT32_MIN},
               {"99999999999999999999999", INT32_MAX},
               {"-99999999999999999999999", INT32_MIN}};
  // Ints past the int32 range clamp to its ends, however many digits they have.
  for (const auto& test : kInts) {
    store_.SetText("I", test.text);
    std::int32_t value = 0;
    ASSERT_TRUE(store_.GetSettingInt("I", value)) << test.text;
    EXPECT_EQ(value, test.expected) << test.text;
  }
  store_.SetText("U", "-1");
  std::uint32_t unsignedValue = 5;
  ASSERT_TRUE(store_.GetSettingUInt("U", unsignedValue));
  // An unsigned read of "-1" gives 0 rather than wrapping to the maximum.
  EXPECT_EQ(unsignedValue, 0u) << "a sign is no digit";

  // The largest finite doubles, the smallest denormal, negative zero, and values with no exact
  // binary form.
  const double kDoubles[] = {std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             -0.0,
                             0.1,
                             1e-300,
                             123456789.123456789};
  const auto file = folder_ / "RoundTrip.txt";
  for (std::size_t i = 0; i < std::size(kDoubles); ++i) {
    store_.SetSettingDouble("D" + std::to_string(i), kDoubles[i]);
  }
  store_.SetSettingInt("Min", INT32_MIN);
  store_.SetSettingUInt("Max", UINT32_MAX);
  ASSERT_TRUE(store_.SaveSettingsFile(file));
  // Each pass loads and then saves again, so the second pass checks that a file re-saved from what
  // was read still holds exactly the same values.
  for (int pass = 0; pass < 2; ++pass) {
    SettingsStore reread;
    ASSERT_TRUE(reread.LoadSettingsFile(file));
    for (std::size_t i = 0; i < std::size(kDoubles); ++i) {
      double value = 0.0;
      ASSERT_TRUE(reread.GetSettingDouble("D" + std::to_string(i), value));
      // Only signbit tells -0.0 from 0.0, since == treats them as equal.
      EXPECT_EQ(std::signbit(value), std::signbit(kDoubles[i])) << kDoubles[i];
      EXPECT_EQ(value, kDoubles[i]) << "pass " << pass;
    }
    std::int32_t min = 0;
    std::uint32_t max = 0;
    EXPECT_TRUE(reread.GetSettingInt("Min", min) && min == INT32_MIN);
    EXPECT_TRUE(reread.GetSettingUInt("Max", max) && max == UINT32_MAX);
    ASSERT_TRUE(reread.SaveSettingsFile(file)) << "saved again unchanged";
  }
}

// Mutated settings files: typed reads never give a number that is not finite, and what loads,
// saves and loads again stays the same.
TEST_F(SettingsStoreTest, FuzzedSettingsFilesReadFiniteNumbersAndSaveBackUnchanged) {
  // The seeds mix "=" and bare separators, CRLF endings, dots in keys, a comment line and
  // Windows-1252 text.
  const std::vector<std::string> seeds = {
      "// Settings of Demo User\n[CustomParams_UserDistance] = 55.5\n[Clicking.DwellTimeMs] = 800\n"
      "[Processing.Threshold] 12\n[Flag] = true\n",
      "\n[A] = 1\r\n[B]=2\r\n[Text] = Gr\xF6\xDF"
      "e\n",
  };
  const auto file = folder_ / "Fuzzed.txt";
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [&](std::string_view input) {
        WriteFileBytes(file, std::string(input));
        SettingsStore loaded;
        if (!loaded.LoadSettingsFile(file)) return std::string("a regular file did not load");
        for (const auto& [key, entry] : loaded.entries()) {
          double value = 0.0;
          loaded.GetSettingDouble(key, value);
          // Every key is read as a double, whatever its text, and none may come out not finite.
          if (!std::isfinite(value)) return "key " + key + " read as a number that is not finite";
          std::int32_t whole = 0;
          loaded.GetSettingInt(key, whole);
        }
        if (!loaded.SaveSettingsFile(file)) return std::string("saving failed");
        SettingsStore reread;
        if (!reread.LoadSettingsFile(file)) return std::string("the saved file did not load");
        for (const auto& [key, entry] : loaded.entries()) {
          const SettingsStore::Entry* again = reread.Find(key);
          // Every value the first load found must read back the same after the save.
          if (again == nullptr || again->value != entry.value) return "key " + key + " changed";
        }
        return std::string();
      },
      {.maxInputs = 20'000, .maxBytes = 4096});
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
