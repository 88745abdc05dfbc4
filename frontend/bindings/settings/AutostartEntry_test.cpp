// The autostart entry: the Exec quoting both ways, where the folder is, and that the entry
// toggles under a temporary HOME without ever taking, replacing or removing another program's
// entry; hostile files in the folder are skipped without blocking.
#include "AutostartEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace ravix {
namespace {

class AutostartEntryTest : public ::testing::Test {
 protected:
  // HOME is pointed at a fresh temporary folder and XDG_CONFIG_HOME is unset. The old values are
  // saved first, so TearDown can restore them or unset those that were unset.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("HOME", qPrintable(home_.path()), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
  }
  static QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir home_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AutostartEntryTest, TheFolderIsTheXdgConfigHomesOrHomesConfig) {
  const QString home = home_.path();
  EXPECT_EQ(autostartFolder(), home + "/.config/autostart");
  setenv("XDG_CONFIG_HOME", qPrintable(home + "/elsewhere"), 1);
  EXPECT_EQ(autostartFolder(), home + "/elsewhere/autostart");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  // A relative XDG_CONFIG_HOME must fall back to HOME's .config.
  EXPECT_EQ(autostartFolder(), home + "/.config/autostart") << "a relative value is ignored";
}

TEST_F(AutostartEntryTest, ExecValuesQuoteThePathAndReadBackToIt) {
  const struct {
    const char* program;
    const char* exec;  // as the file holds it
  } cases[] = {
      {"/opt/ravix/Ravix", R"("/opt/ravix/Ravix")"},
      {"/home/a b/My Programs/Ravix", R"("/home/a b/My Programs/Ravix")"},
      // The quoting's backslashes are escaped once more as a string's, as readers that refuse
      // unknown string escapes need.
      {"/opt/$HOME/`x`/\"q\"/Ravix", R"("/opt/\\$HOME/\\`x\\`/\\"q\\"/Ravix")"},
      {"/opt/back\\slash/Ravix", R"("/opt/back\\\\slash/Ravix")"},
      {"/opt/100%/Ravix %f", R"("/opt/100%%/Ravix %%f")"},
      {"/opt/it's;&|<>~*?#()/Ravix", R"("/opt/it's;&|<>~*?#()/Ravix")"},
      {"/opt/ünï/Ravix", "\"/opt/ünï/Ravix\""},
  };
  // Each path is checked both ways: the exact text written, and that reading it back gives the
  // path as the only argument.
  for (const auto& c : cases) {
    const QString program = QString::fromUtf8(c.program);
    EXPECT_EQ(desktopExecValue(program), QString::fromUtf8(c.exec)) << c.program;
    const std::optional<QStringList> arguments = desktopExecArguments(desktopExecValue(program));
    ASSERT_TRUE(arguments.has_value()) << c.program;
    EXPECT_EQ(*arguments, QStringList{program}) << c.program;
  }
}

// Values as other writers might produce them. "\s" splits an argument because string escapes are
// undone first, a quote joins with its neighbour, "%U" is kept, and an unclosed quote, an unknown
// escape inside quotes, or a blank value gives null.
TEST_F(AutostartEntryTest, ExecValuesOfOtherWritersSplitByTheRules) {
  const struct {
    const char* exec;
    std::optional<QStringList> arguments;
  } cases[] = {
      {"/usr/bin/Ravix", QStringList{"/usr/bin/Ravix"}},
      {"  /usr/bin/Ravix   -x  \"a b\" ", QStringList{"/usr/bin/Ravix", "-x", "a b"}},
      {R"(/usr/bin/My\sRavix)", QStringList{"/usr/bin/My", "Ravix"}},
      {R"("/usr/bin/My Ravix"ok)", QStringList{"/usr/bin/My Ravixok"}},
      {R"(prog %U)", QStringList{"prog", "%U"}},
      {R"("/opt/\$x/\"q\"")", QStringList{"/opt/$x/\"q\""}},
      {R"("/unclosed)", std::nullopt},
      {R"("/bad\escape")", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desktopExecArguments(QString::fromUtf8(c.exec)), c.arguments) << c.exec;
  }
}

TEST_F(AutostartEntryTest, TheEntryTogglesUnderATemporaryHomeForAPathWithASpace) {
  const QString folder = autostartFolder();
  const QString program = home_.path() + "/My Programs/Ravix";
  EXPECT_FALSE(findAutostartEntry(folder, program).has_value());
  // With no file present, the default name is free.
  const QString name = autostartEntryNameFor(folder, kDefaultAutostartEntryName, program);
  EXPECT_EQ(name, "Ravix");

  ASSERT_EQ(writeAutostartEntry(folder, name, program), AutostartChange::Done);
  const QByteArray text = readFile(folder + "/Ravix.desktop");
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
  EXPECT_TRUE(text.contains("\nType=Application\n")) << text.constData();
  // The path needs no escapes, so the Exec line holds it in quotes exactly as given.
  EXPECT_TRUE(text.contains("\nExec=\"" + program.toUtf8() + "\"\n")) << text.constData();
  const std::optional<AutostartEntry> found = findAutostartEntry(folder, program);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->name, "Ravix");
  EXPECT_TRUE(found->enabled);

  ASSERT_EQ(removeAutostartEntry(folder, name, program), AutostartChange::Done);
  EXPECT_FALSE(QFile::exists(folder + "/Ravix.desktop"));
  EXPECT_FALSE(findAutostartEntry(folder, program).has_value());
  // A second remove finds nothing and still reports Done.
  EXPECT_EQ(removeAutostartEntry(folder, name, program), AutostartChange::Done)
      << "removing an entry that is not there is no failure";
}

TEST_F(AutostartEntryTest, AnotherProgramsEntryIsNeverTakenReplacedOrRemoved) {
  setenv("XDG_CONFIG_HOME", qPrintable(home_.path() + "/cfg"), 1);
  const QString folder = autostartFolder();
  const QString program = "/opt/ravix/Ravix";
  const struct {
    const char* file;
    QByteArray text;
  } others[] = {
      {"Ravix.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/other-program\n"},
      {"Ravix-old.desktop", "[Desktop Entry]\nExec=\"/opt/ravix/Ravix2\"\n"},
      {"aaa.desktop", "[Desktop Entry]\nExec=/opt/ravix/Ravix.sh\n"},
      {"bbb.desktop", "[Desktop Entry]\nExec=env X=1 /opt/ravix/Ravix\n"},
      {"ccc.desktop", "[Desktop Action x]\nExec=/opt/ravix/Ravix\n[Desktop Entry]\nExec=true\n"},
      {"ddd.desktop", "[Desktop Entry]\nExec[de]=/opt/ravix/Ravix\nExec=/bin/true\n"},
  };
  for (const auto& other : others) writeFile(folder + "/" + other.file, other.text);

  EXPECT_FALSE(findAutostartEntry(folder, program).has_value());
  // Ravix.desktop belongs to another program, so it is neither overwritten nor removed.
  EXPECT_EQ(writeAutostartEntry(folder, "Ravix", program), AutostartChange::NotOurs);
  EXPECT_EQ(removeAutostartEntry(folder, "Ravix", program), AutostartChange::NotOurs);
  const QString name = autostartEntryNameFor(folder, "Ravix", program);
  // "Ravix" is taken by another program, so the first free name is "Ravix-2".
  EXPECT_EQ(name, "Ravix-2");
  ASSERT_EQ(writeAutostartEntry(folder, name, program), AutostartChange::Done);
  ASSERT_EQ(findAutostartEntry(folder, program).value_or(AutostartEntry{}).name, "Ravix-2");
  ASSERT_EQ(removeAutostartEntry(folder, name, program), AutostartChange::Done);
  // Every decoy must still hold exactly its original bytes.
  for (const auto& other : others) {
    EXPECT_EQ(readFile(folder + "/" + other.file), other.text) << other.file;
  }
}

TEST_F(AutostartEntryTest, AHiddenEntryIsOursButOffAndWritingSwitchesItOn) {
  const QString folder = autostartFolder();
  const QString program = "/opt/ravix/Ravix";
  writeFile(folder + "/zz-mine.desktop",
            "[Desktop Entry]\nExec=\"/opt/ravix/Ravix\"\nHidden=true\n");
  std::optional<AutostartEntry> found = findAutostartEntry(folder, program);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->name, "zz-mine");
  EXPECT_FALSE(found->enabled);
  // Writing replaces the file with fresh text that has no Hidden key, so the entry comes back
  // enabled.
  ASSERT_EQ(writeAutostartEntry(folder, found->name, program), AutostartChange::Done);
  found = findAutostartEntry(folder, program);
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->enabled);
}

TEST_F(AutostartEntryTest, HostileFilesInTheFolderAreSkippedWithoutBlocking) {
  const QString folder = autostartFolder();
  const QString program = "/opt/ravix/Ravix";
  // Each of these names has a kind of file that must not be opened or replaced: a folder, a FIFO
  // (opening it would block), a dangling link, and a link to a device.
  ASSERT_TRUE(QDir().mkpath(folder + "/folder.desktop"));
  ASSERT_EQ(mkfifo(qPrintable(folder + "/fifo.desktop"), 0600), 0);
  ASSERT_TRUE(QFile::link(folder + "/gone", folder + "/dangling.desktop"));
  ASSERT_TRUE(QFile::link("/dev/zero", folder + "/device.desktop"));
  // The matching Exec line plus kMaxEntryBytes of '#' goes over the limit, so this file is skipped
  // even though it starts our program.
  writeFile(folder + "/outsize.desktop",
            "[Desktop Entry]\nExec=\"/opt/ravix/Ravix\"\n" + QByteArray(kMaxEntryBytes, '#'));
  writeFile(folder + "/zz-ours.desktop", "[Desktop Entry]\nExec=\"/opt/ravix/Ravix\"\n");

  const std::optional<AutostartEntry> found = findAutostartEntry(folder, program);
  ASSERT_TRUE(found.has_value());
  // Only the well-formed file, listed last by name, is found.
  EXPECT_EQ(found->name, "zz-ours");
  for (const char* name : {"folder", "fifo", "dangling", "device"}) {
    // Each special file counts as another program's entry and is neither written nor removed.
    EXPECT_EQ(writeAutostartEntry(folder, name, program), AutostartChange::NotOurs) << name;
    EXPECT_EQ(removeAutostartEntry(folder, name, program), AutostartChange::NotOurs) << name;
  }
  EXPECT_TRUE(QFileInfo(folder + "/fifo.desktop").exists());
}

TEST_F(AutostartEntryTest, AFolderThatCannotBeMadeFailsTheWrite) {
  // A plain file where .config should be makes mkpath fail, so the write reports Failed.
  writeFile(home_.path() + "/.config", "a file where the folder should be\n");
  EXPECT_EQ(writeAutostartEntry(autostartFolder(), "Ravix", "/opt/ravix/Ravix"),
            AutostartChange::Failed);
}

}  // namespace
}  // namespace ravix
