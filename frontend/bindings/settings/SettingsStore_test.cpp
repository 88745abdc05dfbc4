// Tests of the settings store: a change of several keys lands in one write; another program's file
// is taken only once it is written and its edits are kept beside Ravix's; a file that landed just
// before a write is merged, not overwritten; what is not the person's own file is never taken;
// a write that fails is told and tried again; what a crashed Ravix left is removed, and what a
// running one writes is not.
#include "SettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "FileWrites.h"
#include "IniText.h"
#include "Settings.h"
#include "SettingsFileAtName.h"
#include "SettingsLeftovers.h"
#include "SettingsTestFolder.h"
#include "TestFiles.h"
#include "PollUntil.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using platform::testing::pollUntil;

// The settings in the file at `path`, as the one reader reads them.
IniSettings settingsInFile(const QString& path) { return readIniText(testFileBytes(path)).settings; }

// Reads `key` from the bytes on disk, not from the store, so a test sees what was actually written
// rather than what the store holds in memory.
QString valueInFile(const QString& path, const QString& key) {
  return settingsInFile(path).value(key).toString();
}

// Every test starts and ends with `forgetAll()`, so no file followed or change left pending by an
// earlier test reaches this one. Each test's profile lies in its own temporary data folder.
class SettingsStoreTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    // Called before the base `SetUp` points `MORVANE_DATA_DIR` at a new folder, so anything an
    // earlier test left pending is written and forgotten while its own paths still stand.
    SettingsStore::instance().forgetAll();
    SettingsTestFolder::SetUp();
    profile_ = dataPath() + QStringLiteral("/person/Morvane/Ravix.ini");
    // The profile's folder is made here because `writeTestFile` and `follow` are given a path
    // inside it.
    QDir().mkpath(QFileInfo(profile_).absolutePath());
  }
  void TearDown() override {
    SettingsStore::instance().forgetAll();
    SettingsTestFolder::TearDown();
  }

  SettingsStore& store() { return SettingsStore::instance(); }
  // Writes the profile as another program does, by rename, and waits until the store holds `key`
  // as it stands there.
  void saveByRenameAndWait(const QByteArray& text, const QString& key, const QString& value) {
    // Writes a sibling file and renames it over the profile. The name then holds a new inode in a
    // single step, as an editor that saves by rename leaves it.
    const QString fresh = profile_ + QStringLiteral(".editor");
    ASSERT_TRUE(writeTestFile(fresh, text));
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(profile_).constData()),
              0);
    // Polled for up to ten seconds, because the store takes another program's file only once it
    // has settled, not the moment the rename lands.
    ASSERT_TRUE(pollUntil(
        "the store to take the other program's save",
        [&] { return store().value(profile_, key).value_or(QVariant()).toString() == value; }, 10s));
  }

  QString profile_;
};

TEST_F(SettingsStoreTest, AChangeOfSeveralKeysIsWrittenOnceWholeAndNothingGoesToTheRunTimeFolder) {
  ASSERT_TRUE(writeTestFile(profile_, "[Blink]\nenable_blink_click=true\n\n[Eye_Dwell]\n"
                                      "enable_eye_dwell_click=false\n"));
  const QStringList runtimeBefore =
      QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  store().follow(profile_, SettingsStore::Use::Profile);
  // `writes.count()` must be exactly 1 once the change has ended: two keys, one write.
  testing::FileWrites writes(profile_);
  {
    // While this scope is open, no sync writes anything. `flush(200ms)` must therefore time out
    // with the change still pending, and a true result would mean a write happened mid-change.
    const SettingsChange change;
    Settings settings(profile_);
    settings.setValue(QStringLiteral("Blink/enable_blink_click"), false);
    settings.sync();
    ASSERT_TRUE(store().flush(200ms) == false) << "a change was written while it was open";
    // A second, separate `Settings` object in the same change. The closing brace ends the last
    // open change, and that end is what starts the one write.
    Settings(profile_).setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), true);
  }
  ASSERT_TRUE(store().flush());
  EXPECT_EQ(writes.count(), 1) << "the click method took more than one write";
  EXPECT_EQ(valueInFile(profile_, "Blink/enable_blink_click"), "false");
  EXPECT_EQ(valueInFile(profile_, "Eye_Dwell/enable_eye_dwell_click"), "true");
  // A value set to what it holds is no change: nothing more is written.
  Settings(profile_).setValue(QStringLiteral("Blink/enable_blink_click"), QStringLiteral("false"));
  ASSERT_TRUE(store().flush());
  EXPECT_EQ(writes.count(), 1);
  // When the variable is unset, `QDir` would be given an empty path, which it takes as the current
  // folder. The comparison is skipped in that case.
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    EXPECT_EQ(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              runtimeBefore);
  }
}

// Another program that truncates the file, writes part of it and pauses, with the file open.
class HalfWrittenFile {
 public:
  // `O_TRUNC` empties the existing inode in place, and the descriptor stays open. To the store the
  // file is still being written until `finish` closes it.
  HalfWrittenFile(const QString& file, const QByteArray& firstPart)
      : fd_(::open(QFile::encodeName(file).constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC,
                   0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::write(fd_, firstPart.constData(), firstPart.size()), firstPart.size());
  }
  // Only after this close can the file settle and be merged with Ravix's pending change.
  void finish(const QByteArray& rest) {
    EXPECT_EQ(::write(fd_, rest.constData(), rest.size()), rest.size());
    ::close(fd_);
    fd_ = -1;
  }
  // Closes the descriptor when `finish` was never reached, for example after a failed expectation.
  ~HalfWrittenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HalfWrittenFile(const HalfWrittenFile&) = delete;
  HalfWrittenFile& operator=(const HalfWrittenFile&) = delete;

 private:
  int fd_;
};

TEST_F(SettingsStoreTest, AFileBeingWrittenIsTakenOnlyOnceItIsWrittenWhileRunningAndAtStart) {
  const QByteArray first = "[HotKeys]\ntoggle_dwell_or_blink=Ctrl+Alt+B\n\n";
  const QByteArray rest = "[Theirs]\nnote=kept\n";
  // In one round the file is already followed when the other program starts writing. In the other
  // round it is first followed while half-written, which is the case that logs "was still being
  // written".
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "at start" : "while running");
    store().forgetAll();
    // Each round starts from a whole file whose hot key, D, differs from the half-written one's,
    // B. The final check can then tell whose value won.
    ASSERT_TRUE(writeTestFile(profile_, "[HotKeys]\ntoggle_dwell_or_blink=Ctrl+Alt+D\n"));
    if (!atStart) store().follow(profile_, SettingsStore::Use::Profile);
    HalfWrittenFile writer(profile_, first);
    if (atStart) {
      // The 300 ms bound runs out while the writer still holds the file open, so `follow` returns
      // without having taken it and logs that it waited.
      store().follow(profile_, SettingsStore::Use::Profile, 300ms);
      EXPECT_GE(loggedCount(QStringLiteral("was still being written")), 1) << allLogged().toStdString();
      // A default filled in for a missing key gives way to the other program's value.
      Settings(profile_).setDefaultValue(QStringLiteral("Theirs/note"), QStringLiteral("default"));
    }
    Settings(profile_).setValue(QStringLiteral("Blink/enable_blink_click"), false);
    // After 1.5 s the change must still be pending and the file must hold exactly the first part.
    // Anything else means Ravix wrote over a file that was being written.
    EXPECT_FALSE(store().flush(1500ms)) << "Ravix wrote over a file being written";
    EXPECT_EQ(testFileBytes(profile_), first);
    writer.finish(rest);
    ASSERT_TRUE(pollUntil("Ravix's change written beside the other program's file",
                          [&] { return valueInFile(profile_, "Blink/enable_blink_click") == "false"; },
                          10s));
    // The merged file keeps B from the other program's finished file, and its `Theirs/note` beats
    // the default filled in at start. Ravix's `Blink` key was checked by the poll above.
    const IniSettings written = settingsInFile(profile_);
    EXPECT_EQ(written.value("HotKeys/toggle_dwell_or_blink").toString(), "Ctrl+Alt+B");
    EXPECT_EQ(written.value("Theirs/note").toString(), "kept");
  }
}

TEST_F(SettingsStoreTest, AnotherProgramsEditIsKeptBesideRavixsAndTheLastOfADuplicatedKeyCounts) {
  // "%5Dk" is how the file writes the key "]k". The other program's save leaves it out, and it
  // must not come back in the merge.
  ASSERT_TRUE(writeTestFile(profile_, "[A]\n%5Dk=escaped\nshared=1\nours=1\n"));
  store().follow(profile_, SettingsStore::Use::Profile);
  {
    // The change stays open across the other program's save. Ravix's two keys are therefore still
    // unwritten when the store takes that save, and must be laid over it.
    const SettingsChange change;  // held open while the other program saves
    Settings(profile_).setValue(QStringLiteral("A/ours"), 2);
    Settings(profile_).setValue(QStringLiteral("A/shared"), 3);
    // The other program removes "]k", appends an override of "shared" and a key of its own.
    saveByRenameAndWait("[A]\nshared=1\nours=1\nshared=9\n\n[B]\nnew=yes\n", "B/new", "yes");
  }
  ASSERT_TRUE(store().flush());
  const IniSettings written = settingsInFile(profile_);
  EXPECT_EQ(written.value("A/ours").toString(), "2");
  EXPECT_EQ(written.value("A/shared").toString(), "3");
  EXPECT_EQ(written.value("B/new").toString(), "yes");
  EXPECT_FALSE(written.contains("A/]k")) << "a key the other program removed came back";
  EXPECT_GE(loggedCount(QStringLiteral("The setting A/shared")), 1)
      << "the key both changed was not logged: " << allLogged().toStdString();
}

TEST_F(SettingsStoreTest, AFileChangedInPlaceWithItsSizeAndModificationTimeKeptIsTaken) {
  ASSERT_TRUE(writeTestFile(profile_, "[A]\nk=1\n"));
  store().follow(profile_, SettingsStore::Use::Profile);
  // The stat before the change supplies the access and modification times that are put back
  // afterwards.
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(profile_).constData(), &before), 0);
  {
    QFile file(profile_);
    // `ReadWrite` without `Truncate` overwrites the first bytes in place. "k=1" becomes "k=2" at
    // the same length of 8, so the inode and size stay as they were.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write("[A]\nk=2\n"), 8);
  }
  const std::array<timespec, 2> times{before.st_atim, before.st_mtim};
  // With the access and modification times set back, the status-change time, which `utimensat`
  // itself updates, is the only stat field left that differs.
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(profile_).constData(), times.data(), 0), 0);
  EXPECT_TRUE(pollUntil("the store to take the file changed in place",
                        [&] { return store().value(profile_, "A/k")->toString() == "2"; }, 10s));
}

TEST_F(SettingsStoreTest, AFileThatLandedJustBeforeAWriteIsLeftForTheStoreToMerge) {
  ASSERT_TRUE(writeTestFile(profile_, "[A]\nk=1\n"));
  const FileIdentity seen = identityAtName(profile_);
  const struct {
    const char* what;
    QByteArray theirs;  // what another program puts at the name after the store looked
    FileIdentity expected;
    FilePut::Kind result;
  } cases[] = {
      {"nothing changed", {}, seen, FilePut::Kind::Written},
      {"a save by rename", "[A]\nk=theirs\n", seen, FilePut::Kind::Changed},
      {"a file where there was none", "[A]\nk=new\n", FileIdentity{}, FilePut::Kind::Changed},
  };
  for (const auto& c : cases) {
    // For "nothing changed" the `.other` file is written but not renamed in, so the name still
    // holds the file whose identity was taken as `seen`.
    ASSERT_TRUE(writeTestFile(profile_ + ".other", c.theirs.isNull() ? "[A]\nk=1\n" : c.theirs));
    if (!c.theirs.isNull()) {
      ASSERT_EQ(::rename(QFile::encodeName(profile_ + ".other").constData(),
                         QFile::encodeName(profile_).constData()),
                0);
    }
    const QByteArray before = testFileBytes(profile_);
    // `putFile` is given the identity the caller last saw. The results expected for the three
    // cases are `Written`, `Changed` and `Changed`.
    const FilePut put = putFile(profile_, "[A]\nk=ravix\n", c.expected, 0644);
    EXPECT_EQ(put.kind, c.result) << c.what;
    // On `Changed` the other program's bytes must stand at the name untouched.
    EXPECT_EQ(testFileBytes(profile_), c.result == FilePut::Kind::Written ? "[A]\nk=ravix\n" : before)
        << c.what;
    // Whether or not the new file took the name, nothing of it may be left beside the profile.
    EXPECT_TRUE(QDir(QFileInfo(profile_).absolutePath())
                    .entryList({QStringLiteral("Ravix.ini.new-*")}, QDir::Files)
                    .isEmpty())
        << c.what << ": a new file was left";
    // Resets the name for the next case.
    ASSERT_TRUE(writeTestFile(profile_, "[A]\nk=1\n"));
  }
}

TEST_F(SettingsStoreTest, WhatIsNotThePersonsOwnFileIsMovedAsideAndNeverTaken) {
  const QString notes = dataPath() + QStringLiteral("/notes.conf");
  ASSERT_TRUE(writeTestFile(notes, "[Notes]\nsecret=mine\n"));
  // A hard link gives the notes file a second name at the profile's path, so what stands there has
  // more than one name.
  ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(profile_).constData()), 0);
  store().follow(profile_, SettingsStore::Use::Profile);
  Settings(profile_).setValue(QStringLiteral("A/k"), 1);
  ASSERT_TRUE(pollUntil("the hard link moved aside and the profile written",
                        [&] { return valueInFile(profile_, "A/k") == "1"; }, 10s));
  // The notes file's key must never enter the store, and its bytes must be unchanged: the store
  // moved the link aside instead of writing through it.
  EXPECT_FALSE(store().value(profile_, "Notes/secret")) << "the hard-linked file was taken";
  EXPECT_EQ(testFileBytes(notes), "[Notes]\nsecret=mine\n") << "written through a hard link";
  EXPECT_EQ(QDir(QFileInfo(profile_).absolutePath())
                .entryList({QStringLiteral("Ravix.ini.in-the-way-*")}, QDir::Files)
                .size(),
            1);
  EXPECT_GE(loggedCount(QStringLiteral("Ravix.ini")), 1);
}

TEST_F(SettingsStoreTest, AnotherUsersOrganisationWideFileIsReadAndNeverWritten) {
  // `chown` to another user needs root, so this test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const QString system = dataPath() + QStringLiteral("/site/Morvane/Ravix.ini");
  ASSERT_TRUE(writeTestFile(system, "[Profiles]\ncurrent_profile=Shared\n"));
  ASSERT_EQ(::chown(QFile::encodeName(system).constData(), 65534, 65534), 0);
  store().follow(system, SettingsStore::Use::OrganisationWide);
  EXPECT_EQ(store().value(system, "Profiles/current_profile")->toString(), "Shared");
  Settings(system).setValue(QStringLiteral("Profiles/current_profile"), QStringLiteral("Mine"));
  // The result is ignored. Only the file's unchanged bytes matter, because a change to another
  // user's organisation-wide file is logged and never written.
  store().flush(500ms);
  EXPECT_EQ(testFileBytes(system), "[Profiles]\ncurrent_profile=Shared\n");
  // A profile of another user's is not taken.
  ASSERT_TRUE(writeTestFile(profile_, "[Theirs]\nk=1\n"));
  ASSERT_EQ(::chown(QFile::encodeName(profile_).constData(), 65534, 65534), 0);
  store().follow(profile_, SettingsStore::Use::Profile);
  // A profile owned by another user is not read as settings, so its key stays unknown to the
  // store.
  EXPECT_FALSE(store().value(profile_, "Theirs/k"));
}

TEST_F(SettingsStoreTest, AFailedWriteIsToldAndTriedAgainUntilItWorks) {
  ASSERT_TRUE(writeTestFile(profile_, "[A]\nk=1\n"));
  store().follow(profile_, SettingsStore::Use::Profile);
  // A file size limit stands for a full disk: the write of the new file fails.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit limit{}, saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  limit = saved;
  // The limit is 16 bytes. The existing 8-byte file is within it, but any text holding the
  // 64-character value is not, so every write attempt fails.
  limit.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  Settings(profile_).setValue(QStringLiteral("A/long"), QString(64, u'x'));
  const bool failedAsExpected = !store().flush(1s);
  // The limit and the signal are restored before any expectation is checked, so a failure cannot
  // leave the process limited.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(failedAsExpected);
  EXPECT_GE(loggedCount(QStringLiteral("Settings could not be saved to ") + profile_), 1)
      << allLogged().toStdString();
  // A failed write keeps the change in memory, so the store still answers with the new value.
  EXPECT_EQ(store().value(profile_, "A/long")->toString(), QString(64, u'x'))
      << "the change was lost from memory";
  // The store retries on its own once the limit is lifted. Nothing in the test calls it again.
  EXPECT_TRUE(pollUntil("the write tried again once it can work",
                        [&] { return valueInFile(profile_, "A/long") == QString(64, u'x'); }, 10s));
}

TEST_F(SettingsStoreTest, LeftoversOfEndedWritersAreRemovedAndThoseOfARunningOneKept) {
  const QString profile = profileSettingsFile(currentProfileName());
  QDir().mkpath(QFileInfo(profile).absolutePath());
  // The first child exits at once and is reaped, leaving a process id whose writer has ended.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  // The second child waits in `pause()` until it is killed, so its id belongs to a running process
  // while the leftovers are removed.
  pid_t running = ::fork();
  if (running == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(running, 0);
  // Both leftovers follow the writer's naming, the profile path plus the infix plus a process id,
  // so only whether that process still runs tells them apart.
  const QString ofEnded = profile + kNewSettingsFileInfix + QString::number(ended) + "-abc";
  const QString ofRunning = profile + kNewSettingsFileInfix + QString::number(running) + "-abc";
  ASSERT_TRUE(writeTestFile(ofEnded, "[A]\n"));
  ASSERT_TRUE(writeTestFile(ofRunning, "[A]\n"));
  // Runs while the second child is still alive. The child is killed and reaped only afterwards, so
  // it leaves no zombie.
  removeSettingsLeftovers();
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  EXPECT_FALSE(QFile::exists(ofEnded)) << "the leftover of an ended writer stayed";
  EXPECT_TRUE(QFile::exists(ofRunning)) << "the write of a running process was removed";
}

}  // namespace
}  // namespace ravix
