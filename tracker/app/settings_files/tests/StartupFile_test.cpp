// The start-up file: scrambled keys (golden bytes), the record layout, a write/read round trip,
// bounded texts, names that do not fit, exclusive use, the exit's write over a file another
// program held at start, and truncated or hostile files.
#include "StartupFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>

#include "ChildProcess.h"
#include "HostileFiles.h"
#include "Log.h"
#include "MutationFuzz.h"
#include "ScrambleStartupKey.h"
#include "TempDataFolder.h"
#include "platform/FileLock.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// Tests how the start-up file is encoded, decoded, read and written, each test in a temporary data
// folder whose Log.txt the fixture reads back. Keys are checked against hand-computed scrambled
// bytes and records against their byte layout. A write followed by a read must give back equal
// values, whatever filler std::srand leads to. DecodeStartupFile gets cut, overfilled, hostile and
// mutated bytes; texts must stay inside their fields, refused values must fall back to defaults,
// and the returned problem text must be empty only for a sound file. ReadStartupRecords,
// WriteStartupFile and WriteStartupFileAtExit face locks, folders, special files and damaged
// files, and the log and any bytes kept aside are checked afterwards.
struct Golden {
  const char* key;
  // Only the deterministic prefix of the scrambled key, without its terminator; the test checks
  // for the zero byte separately, just after this prefix.
  std::string scrambled;
};

// Computed by hand from the rotation rule, independently of the code.
const Golden kGolden[] = {
    {"g_CurrentUserName", "\xD9\xAF\x43\xEA\xC9\x93\x56\xCD\x1D\xAA\x73\xCA\xC9\x72\x16\xAD\x59"},
    {"SelectedLanguagePath",
     "\x35\xAC\x1B\xB2\x63\xE8\x95\x23\xC4\x2C\x9B\xB3\x75\xC2\x9D\x2B\x05\x2C\x1D\x34"},
    {"VideoCap.Settings.CurrentDevID",
     "\x59\x4B\x46\xAC\xDB\xA1\x61\xE0\xB8\x9A\x56\x8E\x1D\xB4\x6E\xCE\xCD\x71\x34\xAE\x9C\x39"
     "\x65\xDC\xD1\x22\x56\xCE\x52\x22"},
    {"StartupOptions.StartupEyeControl",
     "\x35\x8E\x58\x39\x74\xEA\xC1\x7A\x07\x8E\x5A\xB7\x6E\xE6\xB8\x9A\x47\x2C\x9C\x3A\x75\xE0"
     "\x15\xCB\x56\x68\xDB\x37\x74\xE4\xBD\x63"},
};

// Scrambles key into a zeroed buffer of exactly size bytes and returns the whole buffer, so
// callers can look at the terminator and at what follows it.
std::string Scrambled(std::string_view key, std::size_t size) {
  std::string buffer(size, '\0');
  ScrambleStartupKey(key, std::span(reinterpret_cast<std::uint8_t*>(buffer.data()), size));
  return buffer;
}

// Every field differs from its default, so a round trip that dropped or defaulted any one of them
// fails ExpectSameValues. The user name is UTF-8 with two non-ASCII letters, which lets the layout
// test see it stored in another encoding.
StartupValues SampleValues() {
  StartupValues values;
  values.currentUserName = "J\xC3\xB6rg M\xC3\xBCller";  // Jörg Müller
  values.selectedLanguagePath = "/opt/vistrel/lang/Deutsch_v6.vstl";
  values.defaultLanguagePath = "/opt/vistrel/lang/english_v6.vstl";
  values.videoCap.CurrentDevID = 3;
  values.videoCap.Distance = 55.5;
  values.videoCap.FOVXMM = 120.25;
  values.videoCap.FOVYMM = 90.125;
  values.videoCap.Lens = 16.0;
  values.videoCap.ManualOverride = 1;
  values.videoCap.CurrentDevName = "Dragonfly2 DR2-13S2M";
  values.startupClickConfirm = 1;
  values.startupEyeControl = 1;
  return values;
}

// Compares the doubles with exact equality, so a round trip must give back the very same numbers
// and not just close ones.
void ExpectSameValues(const StartupValues& a, const StartupValues& b) {
  EXPECT_EQ(a.currentUserName, b.currentUserName);
  EXPECT_EQ(a.selectedLanguagePath, b.selectedLanguagePath);
  EXPECT_EQ(a.defaultLanguagePath, b.defaultLanguagePath);
  EXPECT_EQ(a.videoCap.CurrentDevID, b.videoCap.CurrentDevID);
  EXPECT_EQ(a.videoCap.Distance, b.videoCap.Distance);
  EXPECT_EQ(a.videoCap.FOVXMM, b.videoCap.FOVXMM);
  EXPECT_EQ(a.videoCap.FOVYMM, b.videoCap.FOVYMM);
  EXPECT_EQ(a.videoCap.Lens, b.videoCap.Lens);
  EXPECT_EQ(a.videoCap.ManualOverride, b.videoCap.ManualOverride);
  EXPECT_EQ(a.videoCap.CurrentDevName, b.videoCap.CurrentDevName);
  EXPECT_EQ(a.startupClickConfirm, b.startupClickConfirm);
  EXPECT_EQ(a.startupEyeControl, b.startupEyeControl);
}

class StartupFileTest : public ::testing::Test {
 protected:
  // Points the process log at this test's own folder and writes a first line, so Log() reads only
  // this test's messages and the file exists before any test looks in it.
  StartupFileTest() {
    ProcessLog().SetFolder(folder_.path());
    LogMessage("First Line");
  }
  std::filesystem::path StartupPath() const { return folder_ / kStartupFileName; }
  std::string Log() const { return ReadFileBytes(folder_ / "Log.txt"); }

  TempDataFolder folder_;
};

TEST(ScrambleStartupKeyTest, KeysScrambleToTheirGoldenBytesThenAZeroThenFiller) {
  for (const Golden& golden : kGolden) {
    // The buffer is kStartupKeyBytes long, as in a real record, so each golden key fits with room
    // for its terminator.
    const std::string buffer = Scrambled(golden.key, kStartupKeyBytes);
    EXPECT_EQ(buffer.substr(0, golden.scrambled.size()), golden.scrambled) << golden.key;
    EXPECT_EQ(buffer[golden.scrambled.size()], '\0') << golden.key;
  }
  struct Case {
    std::string key;
    std::size_t bufferBytes;
    std::string expected;  // the whole deterministic part, terminator included
  };
  const Case cases[] = {
      {"J\xE9\x80g", 8, std::string("\x52\x6E\xF0\xD9\0", 5)},           // bytes taken as signed
      {std::string("\x80\0a", 3), 8, std::string("\xF8\x01\x58\0", 4)},  // 0 is stored as 1
      {"g_CurrentUserName", 4, std::string("\xD9\xAF\x43\0", 4)},        // the key fills the buffer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scrambled(c.key, c.bufferBytes).substr(0, c.expected.size()), c.expected);
  }
}

TEST_F(StartupFileTest, RecordsAreLaidOutKeyValueFiller) {
  // The seed fixes the random filler, so the file's length and positions are the same on every
  // run.
  std::srand(7);
  ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
  const std::string bytes = ReadFileBytes(StartupPath());
  // Twelve records of kStartupRecordBytes each; the offsets below treat 128 as the start of a
  // record's value area.
  ASSERT_EQ(bytes.size(), 12 * kStartupRecordBytes);

  // The user name: its name and terminator, then the scrambled key again as filler.
  const std::string& userKey = kGolden[0].scrambled;
  EXPECT_EQ(bytes.substr(0, userKey.size() + 1), userKey + '\0');
  // The UTF-8 name from SampleValues is stored as one byte per letter, so the stored name is
  // shorter than the one passed in.
  const std::string name = "J\xF6rg M\xFCller";  // Windows-1252
  EXPECT_EQ(bytes.substr(128, name.size() + 1), name + '\0');
  // The value area's filler starts straight after the name's terminator and repeats the scrambled
  // key.
  EXPECT_EQ(bytes.substr(128 + name.size() + 1, userKey.size()), userKey);

  // The current device: a little-endian int32 at the value area's start, filler after it.
  const std::size_t device = 3 * kStartupRecordBytes;
  EXPECT_EQ(bytes.substr(device, kGolden[2].scrambled.size()), kGolden[2].scrambled);
  EXPECT_EQ(bytes.substr(device + 128, 4), std::string("\x03\0\0\0", 4));
  // After the 4 value bytes, the next 128 bytes equal the record's whole key area, random tail
  // included, so the filler copies the key area byte for byte.
  EXPECT_EQ(bytes.substr(device + 132, 128), bytes.substr(device, 128));
  // The last record's value starts with the byte 1, matching a flag set to 1 in the sample.
  EXPECT_EQ(bytes.substr(11 * kStartupRecordBytes + 128, 1), "\x01");
}

TEST_F(StartupFileTest, WritingThenReadingGivesBackEveryValueWhateverTheFiller) {
  const StartupValues written = SampleValues();
  std::srand(1);
  ASSERT_TRUE(WriteStartupFile(folder_.path(), written));
  const std::string first = ReadFileBytes(StartupPath());
  // A different seed gives different filler, and the check below proves the bytes differ, so the
  // decoder is shown to ignore filler.
  std::srand(2);
  ASSERT_TRUE(WriteStartupFile(folder_.path(), written));
  const std::string second = ReadFileBytes(StartupPath());
  EXPECT_NE(first, second);
  for (const std::string& bytes : {first, second}) {
    StartupValues read;
    EXPECT_EQ(DecodeStartupFile(bytes, read), "");
    ExpectSameValues(read, written);
  }
  StartupValues read;
  // Preset to a non-default value, so the check proves ReadStartupRecords overwrote it from the
  // file.
  read.currentUserName = "someone else";
  ASSERT_TRUE(ReadStartupRecords(folder_.path(), read));
  ExpectSameValues(read, written);
}

TEST_F(StartupFileTest, AMissingFileIsCreatedEmptyAndGivesTheDefaults) {
  StartupValues values = SampleValues();
  // The values start as the sample, so matching StartupValues{} proves a missing file resets every
  // field to its default, not just the ones a file would hold. It also proves the call still
  // returns true.
  ASSERT_TRUE(ReadStartupRecords(folder_.path(), values));
  ExpectSameValues(values, StartupValues{});
  EXPECT_EQ(values.currentUserName, "Default User");
  EXPECT_EQ(values.videoCap.Distance, 1.0);
  EXPECT_TRUE(std::filesystem::exists(StartupPath()));
  EXPECT_EQ(std::filesystem::file_size(StartupPath()), 0u);
}

// Each case breaks one field in a way that cannot be stored. The write must fail as a whole, leave
// the earlier file's bytes untouched, and log "not written, " followed by the record's key.
TEST_F(StartupFileTest, ValuesThatDoNotFitAreRefusedAndTheOldFileStays) {
  ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
  const std::string old = ReadFileBytes(StartupPath());
  struct Case {
    const char* what;
    void (*change)(StartupValues&);
  };
  const Case cases[] = {
      {"g_CurrentUserName", [](StartupValues& v) { v.currentUserName = std::string(40, 'n'); }},
      {"g_CurrentUserName", [](StartupValues& v) { v.currentUserName = "\xE4\xB8\xAD"; }},
      {"SelectedLanguagePath",
       [](StartupValues& v) { v.selectedLanguagePath = std::string(500, 'p'); }},
      {"VideoCap.Settings.CurrentDevName",
       [](StartupValues& v) { v.videoCap.CurrentDevName = std::string(128, 'd'); }},
  };
  for (const Case& c : cases) {
    StartupValues values = SampleValues();
    c.change(values);
    EXPECT_FALSE(WriteStartupFile(folder_.path(), values)) << c.what;
    EXPECT_EQ(ReadFileBytes(StartupPath()), old) << c.what;
    EXPECT_NE(Log().find(std::string("not written, ") + c.what), std::string::npos) << c.what;
  }
  // The user-name field allows 39 bytes and refuses 40, presumably so that a terminator always
  // fits.
  EXPECT_TRUE(IsValidStartupUserName(std::string(39, 'n')));
  EXPECT_FALSE(IsValidStartupUserName(std::string(40, 'n')));
  EXPECT_TRUE(IsValidStartupUserName("Zo\xC3\xAB \xE2\x82\xAC"));  // 1252 holds them: 6 bytes
}

TEST_F(StartupFileTest, TextsReadFromTheFileStayWithinTheirFields) {
  std::srand(3);
  ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
  std::string bytes = ReadFileBytes(StartupPath());
  // The 512-byte fills cover each value area up to its record's end with no zero byte, so the
  // decoder must stop at the field's size.
  std::fill_n(bytes.begin() + 128, 512, 'N');  // user name: no terminator anywhere
  std::fill_n(bytes.begin() + kStartupRecordBytes + 128, 512, 'P');
  std::fill_n(bytes.begin() + 9 * kStartupRecordBytes + 128, 512, 'D');
  StartupValues values;
  // The decoder reports the missing terminators but still takes each text cut to its field size
  // minus one: 39 bytes for the user name, 499 for the path and 127 for the device name.
  EXPECT_NE(DecodeStartupFile(bytes, values), "");
  EXPECT_EQ(values.currentUserName, std::string(39, 'N'));
  EXPECT_EQ(values.selectedLanguagePath, std::string(499, 'P'));
  EXPECT_EQ(values.videoCap.CurrentDevName, std::string(127, 'D'));
}

TEST_F(StartupFileTest, OnlyWholeKeysMatchAndUnknownOrCutRecordsAreSkipped) {
  const std::string userKey = kGolden[0].scrambled;
  const std::string eyeKey = kGolden[3].scrambled;
  // Builds a record by hand with no filler: the key is padded with zeros to the key area and the
  // value to the value area, so any match depends on key bytes alone.
  auto record = [](const std::string& key, const std::string& value) {
    std::string bytes = key;
    bytes.resize(kStartupKeyBytes, '\0');
    std::string area = value;
    area.resize(kStartupValueBytes, '\0');
    return bytes + area;
  };
  const std::string file = record("", "Empty key") +                        // matches nothing
                           record(userKey.substr(0, 5), "Prefix") +         // part of a key
                           record("unknown key of a newer version", "x") +  // skipped
                           record(eyeKey, "\x01") +                         // taken
                           record(userKey, "Anna");                         // taken
  StartupValues values;
  // Records with an unknown key are skipped without a problem being reported; only the two records
  // whose whole keys match are taken.
  EXPECT_EQ(DecodeStartupFile(file, values), "");
  EXPECT_EQ(values.currentUserName, "Anna");
  EXPECT_EQ(values.startupEyeControl, 1);

  struct Cut {
    std::size_t bytes;
    const char* expectedUser;
  };
  // Truncated files: values of whole records stay, a cut value is not taken.
  const std::string twoRecords = record(eyeKey, "\x01") + record(userKey, "Bert");
  // Cut points inside the second record: 127 bytes in is still inside its key area, and 39 bytes
  // into the value leaves the 40-byte user-name field incomplete, so the user stays at the
  // default. Cutting at 40 bytes keeps "Bert", as does cutting at 1279, one byte short of the
  // second record's end.
  for (const Cut c : {Cut{640 + 127, "Default User"}, Cut{640 + 128 + 39, "Default User"},
                      Cut{640 + 128 + 40, "Bert"}, Cut{1279, "Bert"}}) {
    StartupValues cut;
    // Every cut is reported as a problem, even when the cut value was still taken.
    EXPECT_EQ(DecodeStartupFile(twoRecords.substr(0, c.bytes), cut).empty(), false) << c.bytes;
    EXPECT_EQ(cut.currentUserName, c.expectedUser) << c.bytes;
    // The first record is whole in every case, so its value is taken each time.
    EXPECT_EQ(cut.startupEyeControl, 1) << c.bytes;
  }
}

TEST_F(StartupFileTest, AFileInUseCannotBeReadOrWritten) {
  ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
  const std::string old = ReadFileBytes(StartupPath());
  {
    // The lock lives in a file beside the start-up file, and this test takes it itself. While
    // `held` is in scope, both read and write must fail and change nothing.
    const platform::FileLock held =
        platform::FileLock::tryAcquire(platform::FileLock::besideFile(StartupPath()));
    ASSERT_TRUE(held.isHeld());
    StartupValues values;
    values.currentUserName = "unchanged";
    EXPECT_FALSE(ReadStartupRecords(folder_.path(), values));
    // A refused read leaves the caller's values as they were instead of resetting them to
    // defaults.
    EXPECT_EQ(values.currentUserName, "unchanged");
    EXPECT_FALSE(WriteStartupFile(folder_.path(), StartupValues{}));
    EXPECT_EQ(ReadFileBytes(StartupPath()), old);
  }
  StartupValues values;
  // The lock is gone once its scope ends, so the same folder reads again.
  EXPECT_TRUE(ReadStartupRecords(folder_.path(), values));

  // A folder where the file belongs cannot be opened either.
  TempDataFolder other;
  // A folder with the file's name stands where the file belongs.
  std::filesystem::create_directory(other / kStartupFileName);
  EXPECT_FALSE(ReadStartupRecords(other.path(), values));
}

// Another program holds the start-up file while the tracker starts: the tracker runs on the
// defaults, and its exit must not write them over the person's file. What the person changed
// meanwhile is written, with the file they could not read kept beside it first.
TEST_F(StartupFileTest, AFileLockedByAnotherProgramAtStartIsWrittenOverOnlyWithWhatChanged) {
  using platform::testing::ChildProcess;
  struct Case {
    const char* name;
    std::function<void(StartupValues&)> change;  // what the person changes while it runs
    bool stillLockedAtExit;
    bool written;
  };
  const Case cases[] = {
      {"nothing changed", [](StartupValues&) {}, false, false},
      {"another user chosen", [](StartupValues& v) { v.currentUserName = "Bert"; }, false, true},
      {"eye control turned on", [](StartupValues& v) { v.startupEyeControl = 1; }, false, true},
      {"a change while the other program still holds it",
       [](StartupValues& v) { v.currentUserName = "Bert"; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the copy kept by the previous case, so the existence check below judges this case
    // alone.
    std::filesystem::remove(folder_ / (std::string(kStartupFileName) + kStartupFileUnreadSuffix));
    ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
    const std::string persons = ReadFileBytes(StartupPath());

    // A separate helper process takes the lock, so the locking is tested between two programs, not
    // within one.
    ChildProcess other(platform::testing::besideThisProgram("platform_ipc_helper"), {});
    ASSERT_EQ(other.ask("file-lock " + platform::FileLock::besideFile(StartupPath()).string()),
              "Held");
    StartupValues values;
    // The read fails, but the values end up as defaults; atStart records that state for
    // WriteStartupFileAtExit to compare against.
    ASSERT_FALSE(ReadStartupRecords(folder_.path(), values)) << "read through another's lock";
    const StartupValues atStart = values;
    EXPECT_EQ(values.currentUserName, "Default User");
    // Unless the case keeps the lock held, the helper ends here and its lock goes with it, before
    // the exit write.
    if (!c.stillLockedAtExit) {
      ASSERT_EQ(other.finish(), 0) << "the other program did not end";
    }

    c.change(values);
    // The expected result is true whenever the lock is free, even if nothing changed and nothing
    // is written. It is false only while the other program still holds the lock, and then nothing
    // is written.
    EXPECT_EQ(WriteStartupFileAtExit(folder_.path(), values, atStart),
              c.written || !c.stillLockedAtExit);
    // Ends the helper in the case where it still holds the lock; the others have already finished.
    other.kill();

    const std::filesystem::path kept =
        folder_ / (std::string(kStartupFileName) + kStartupFileUnreadSuffix);
    StartupValues reread;
    // Re-reading succeeds in every case, because the lock is free by this point.
    ASSERT_TRUE(ReadStartupRecords(folder_.path(), reread));
    if (c.written) {
      ExpectSameValues(reread, values);
      // Before writing, the exit moved the bytes it could not read at start to the unread-suffix
      // name, whole.
      EXPECT_EQ(ReadFileBytes(kept), persons) << "the file not read at start is kept whole";
    } else {
      EXPECT_EQ(ReadFileBytes(StartupPath()), persons) << "the person's file was written over";
      EXPECT_FALSE(std::filesystem::exists(kept));
    }
  }
  EXPECT_NE(Log().find("Startup File: left as it was"), std::string::npos) << Log();
  EXPECT_NE(Log().find("is in use by another program"), std::string::npos) << Log();
}

// What stands in the file's place at start, when it is no file at all, is moved aside before the
// exit writes what the person changed.
TEST_F(StartupFileTest, AFolderInTheFilesPlaceAtStartIsMovedAsideBeforeAChangeIsWritten) {
  // A folder with a file inside stands in the file's place, so the read fails at start.
  std::filesystem::create_directory(StartupPath());
  test::WriteFileBytes(StartupPath() / "inside", "kept");
  StartupValues values;
  ASSERT_FALSE(ReadStartupRecords(folder_.path(), values));
  const StartupValues atStart = values;
  values.currentUserName = "Bert";
  // A change was made, so the exit moves the folder aside under the unread suffix and writes a
  // real file in its place.
  EXPECT_TRUE(WriteStartupFileAtExit(folder_.path(), values, atStart));
  StartupValues reread;
  ASSERT_TRUE(ReadStartupRecords(folder_.path(), reread));
  EXPECT_EQ(reread.currentUserName, "Bert");
  const std::filesystem::path kept =
      folder_ / (std::string(kStartupFileName) + kStartupFileUnreadSuffix);
  EXPECT_EQ(ReadFileBytes(kept / "inside"), "kept");
}

TEST_F(StartupFileTest, HostileFilesNeverCrashTheReader) {
  std::srand(5);
  ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
  const std::string valid = ReadFileBytes(StartupPath());
  std::mt19937 random(42);
  // Each round keeps a random prefix of 0 up to the full file and changes up to 39 of its bytes.
  // One draw in four sets a zero byte, which tests terminators; otherwise the byte is random.
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = valid.substr(0, random() % (valid.size() + 1));
    const int edits = static_cast<int>(random() % 40);
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
      bytes[random() % bytes.size()] = static_cast<char>(random() % 4 == 0 ? 0 : random());
    }
    StartupValues values;
    DecodeStartupFile(bytes, values);
    // The decoder must keep its bounds even on garbage; the bounds here are twice the field sizes.
    EXPECT_LE(values.currentUserName.size(), 2 * kMaxStartupUserNameBytes);
    EXPECT_LT(values.selectedLanguagePath.size(), 2 * 500u);
  }
  ProcessLog().Write("end");
  // The first 1000 bytes end partway through the second record's value, which the tests treat as
  // the language path.
  WriteFileBytes(StartupPath(), valid.substr(0, 1000));
  StartupValues values;
  // A file that is only cut short still counts as read, and the log says which value was cut.
  EXPECT_TRUE(ReadStartupRecords(folder_.path(), values));
  EXPECT_NE(Log().find("**** Startup File " + StartupPath().string() +
                       ": the value of SelectedLanguagePath is cut short"),
            std::string::npos)
      << Log();
}

TEST_F(StartupFileTest, AStartupFileThatIsNoRegularFileIsRefusedAtOnceAndSaysWhy) {
  using platform::testing::HostileKind;
  const struct {
    HostileKind kind;
    const char* logged;
  } kCases[] = {
      {HostileKind::Fifo, "it is not a regular file"},
      {HostileKind::Device, "it is not a regular file"},
      {HostileKind::DanglingLink, "it does not exist"},
      {HostileKind::TooLarge, "it is larger than"},
  };
  for (const auto& test : kCases) {
    TempDataFolder folder;
    ProcessLog().SetFolder(folder.path());
    const std::filesystem::path file = folder / kStartupFileName;
    // The size argument makes the TooLarge case one byte over kMaxStartupFileBytes; the other
    // kinds make special files or links at the path.
    platform::testing::MakeHostilePath(test.kind, file, kMaxStartupFileBytes + 1);
    StartupValues values = SampleValues();
    bool read = true;
    // Bounds the call to 5 seconds, so that opening a FIFO or a device that blocks shows up as a
    // failure rather than a hang.
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] { read = ReadStartupRecords(folder.path(), values); }, std::chrono::seconds(5),
        std::string("reading the start-up file as ") + file.filename().string()));
    EXPECT_FALSE(read) << test.logged;
    // Refusing the file at once leaves the caller's values as they were, not reset to defaults.
    ExpectSameValues(values, SampleValues());
    EXPECT_NE(ReadFileBytes(folder / "Log.txt").find(file.string() + ": " + test.logged),
              std::string::npos)
        << ReadFileBytes(folder / "Log.txt");
    // Checks that the read did not create a file at the place the dangling link points to.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".nowhere"))
        << "a dangling link creates no file where it points";
  }
}

// The file written at exit holds the defaults where the damaged file could not be read: what
// was there stays beside it, with a log line naming where.
TEST_F(StartupFileTest, ADamagedStartupFileIsKeptAsideBeforeTheExitWritesOverIt) {
  std::srand(5);
  ASSERT_TRUE(WriteStartupFile(folder_.path(), SampleValues()));
  const std::string valid = ReadFileBytes(StartupPath());
  std::string badName = valid;
  // The first value byte is the user name's first byte; turning it into '/' makes the name one the
  // reader refuses, while the rest of the file stays sound.
  badName[kStartupKeyBytes] = '/';  // one byte changed: the user name leaves the data folder
  // The aside suffix is separate from the unread suffix used when the file was locked or was not a
  // file at start.
  const std::filesystem::path aside = StartupPath().string() + kStartupFileAsideSuffix;
  const struct {
    const char* name;
    std::string bytes;
    bool read;
    const char* logged;
  } kCases[] = {
      {"truncated", valid.substr(0, 1000), true, "; a copy of it is kept as "},
      {"one byte changed", badName, true, "; a copy of it is kept as "},
      {"too large", valid + std::string(kMaxStartupFileBytes, 'x'), false, "; it is moved to "},
  };
  for (const auto& test : kCases) {
    std::filesystem::remove(aside);
    WriteFileBytes(StartupPath(), test.bytes);
    StartupValues values;
    // Damaged but readable files are read with a copy kept aside; a file that is too large is
    // refused and moved aside rather than copied.
    EXPECT_EQ(ReadStartupRecords(folder_.path(), values), test.read) << test.name;
    EXPECT_NE(Log().find(test.logged + aside.string()), std::string::npos) << test.name << "\n"
                                                                           << Log();
    // Writing the values read back in place of the damaged file must leave the bytes kept aside
    // untouched.
    ASSERT_TRUE(WriteStartupFile(folder_.path(), values)) << test.name;  // the exit
    EXPECT_TRUE(ReadFileBytes(aside) == test.bytes)
        << test.name << ": the damaged bytes are not what stands beside the file";
  }

  // A sound file leaves nothing aside.
  std::filesystem::remove(aside);
  WriteFileBytes(StartupPath(), valid);
  StartupValues values;
  ASSERT_TRUE(ReadStartupRecords(folder_.path(), values));
  // A sound file leaves no copy aside.
  EXPECT_FALSE(std::filesystem::exists(aside));
}

// Values another program or a damaged disk may leave in the file: a user name that would name a
// file outside the data folder, and geometry that is no usable number, are not taken.
TEST_F(StartupFileTest, UserNamesThatLeaveTheFolderAndGeometryOutOfRangeAreNotTaken) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* user;
    double distance;
  } kCases[] = {
      {"..", kNaN},        {"../Settings", kInfinity},
      {"a/b", -kInfinity}, {"/etc/passwd", -1.0},
      {".", -5.0},         {"a\\b", 1e300},
      {"\x01", 1e6 + 1},   {"tab\there", std::numeric_limits<double>::denorm_min() * -1},
  };
  for (const auto& test : kCases) {
    StartupValues hostile = SampleValues();
    hostile.currentUserName = test.user;
    hostile.videoCap.Distance = test.distance;
    // All four geometry fields get the same bad number, so each field's check is tested on its own
    // record.
    hostile.videoCap.FOVXMM = test.distance;
    hostile.videoCap.FOVYMM = test.distance;
    hostile.videoCap.Lens = test.distance;
    std::string problem;
    // The encoder still stores these values, which lets the test see the decoder's checks apart
    // from the writer's.
    const std::optional<std::string> bytes = EncodeStartupFile(hostile, problem);
    ASSERT_TRUE(bytes) << problem;
    StartupValues values;
    const std::string decoded = DecodeStartupFile(*bytes, values);
    EXPECT_FALSE(decoded.empty()) << test.user;
    // A refused name or number falls back to its default ("Default User" and 1.0) and is reported
    // in the problem text.
    EXPECT_EQ(values.currentUserName, "Default User") << test.user;
    for (const double value : {values.videoCap.Distance, values.videoCap.FOVXMM,
                               values.videoCap.FOVYMM, values.videoCap.Lens}) {
      EXPECT_EQ(value, 1.0) << test.user << ", " << test.distance;
    }
    EXPECT_EQ(values.selectedLanguagePath, hostile.selectedLanguagePath) << "other values stay";
  }
  // No geometry chosen is stored as 0 and reads back as 0.
  StartupValues unchosen = SampleValues();
  // Zero is allowed even though negative numbers are refused, so that unchosen geometry survives a
  // round trip.
  unchosen.videoCap.FOVXMM = 0.0;
  unchosen.videoCap.Lens = 0.0;
  std::string problem;
  StartupValues values;
  EXPECT_EQ(DecodeStartupFile(*EncodeStartupFile(unchosen, problem), values), "");
  ExpectSameValues(values, unchosen);

  EXPECT_FALSE(IsValidStartupUserName(".."));
  EXPECT_FALSE(IsValidStartupUserName("a/b"));
  EXPECT_FALSE(IsValidStartupUserName(""));
  EXPECT_TRUE(IsValidStartupUserName("Demo User"));
}

// Numbers the tracker cannot work with: a field of view so small that a millimetre would span
// millions of pixels, and a device row outside the device table. Each is not taken, and says
// which record it was; the values next to it are.
TEST_F(StartupFileTest, AFieldOfViewOrDeviceRowOutOfRangeIsNotTakenAndNamed) {
  const double kTiny = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* what;
    double fov;
    std::int32_t deviceRow;
    const char* refused;  // the record named, or nullptr when all is taken
  } kCases[] = {
      {"a field of view of 1e-300 mm", 1e-300, 3, "VideoCap.Settings.FOVXMM"},
      {"the smallest double", kTiny, 3, "VideoCap.Settings.FOVXMM"},
      {"half the smallest usable field", kSmallestFieldOfViewMm / 2, 3, "VideoCap.Settings.FOVXMM"},
      {"the lowest device row", 120.0, std::numeric_limits<std::int32_t>::min(),
       "VideoCap.Settings.CurrentDevID"},
      {"device row -1", 120.0, -1, "VideoCap.Settings.CurrentDevID"},
      {"one row past the table", 120.0, kDeviceRowCount, "VideoCap.Settings.CurrentDevID"},
      {"the smallest field and the last row", kSmallestFieldOfViewMm, kDeviceRowCount - 1, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartupValues written = SampleValues();
    written.videoCap.FOVXMM = c.fov;
    written.videoCap.CurrentDevID = c.deviceRow;
    std::string problem;
    const std::optional<std::string> bytes = EncodeStartupFile(written, problem);
    ASSERT_TRUE(bytes) << problem;
    StartupValues read;
    const std::string decoded = DecodeStartupFile(*bytes, read);
    if (c.refused == nullptr) {
      EXPECT_EQ(decoded, "");
      ExpectSameValues(read, written);
      continue;
    }
    EXPECT_NE(decoded.find(c.refused), std::string::npos) << decoded;
    const StartupValues defaults;
    // Chooses which field should have fallen back to its default from the refused record's name;
    // the other field must come through as written.
    const bool fovRefused = std::string(c.refused).find("FOV") != std::string::npos;
    EXPECT_EQ(read.videoCap.FOVXMM, fovRefused ? defaults.videoCap.FOVXMM : c.fov);
    EXPECT_EQ(read.videoCap.CurrentDevID,
              fovRefused ? c.deviceRow : defaults.videoCap.CurrentDevID);
    EXPECT_EQ(read.videoCap.Distance, written.videoCap.Distance) << "other values stay";
  }
}

TEST_F(StartupFileTest, FuzzedStartupFilesGiveOnlySafeNamesAndUsableGeometry) {
  std::srand(5);
  std::string problem;
  // Seeds from the sample and from the defaults. The std::srand call above fixes their filler, so
  // a reported input can be reproduced.
  const std::vector<std::string> seeds = {*EncodeStartupFile(SampleValues(), problem),
                                          *EncodeStartupFile(StartupValues{}, problem)};
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [](std::string_view bytes) {
        StartupValues values;
        DecodeStartupFile(bytes, values);
        if (!IsSafeUserFileName(values.currentUserName)) return "unsafe user name taken";
        if (values.currentUserName.size() > 2 * kMaxStartupUserNameBytes)
          return "user name too long";
        for (const double v : {values.videoCap.Distance, values.videoCap.FOVXMM,
                               values.videoCap.FOVYMM, values.videoCap.Lens}) {
          if (!std::isfinite(v) || v < 0.0) return "geometry that is no usable number taken";
        }
        for (const double fov : {values.videoCap.FOVXMM, values.videoCap.FOVYMM}) {
          // Zero stays allowed as "not chosen"; any other field of view must be at least
          // kSmallestFieldOfViewMm.
          if (fov != 0.0 && fov < kSmallestFieldOfViewMm) return "unusable field of view taken";
        }
        if (values.videoCap.CurrentDevID < 0 || values.videoCap.CurrentDevID >= kDeviceRowCount)
          return "device row outside the table taken";
        return "";
      },
      {.maxBytes = 16 * kStartupRecordBytes});
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
