// Launch texts: what each names, a program started by name with no arguments and no shell, and
// a program that cannot start told to the person.
#include "ProgramLauncher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ravix {
namespace {

// Collects each warning and critical text in order, so a test can compare the whole list of
// notices shown.
class RecordingNotices : public UserNotices {
 public:
  void warning(const QString& text) override { shown.append(text); }
  void critical(const QString& text) override { shown.append(text); }
  void endProgram(RavixExitCode) override {}
  QStringList shown;
};

// Gives each kind a word, so that a mismatch in EXPECT_STREQ prints a readable kind.
const char* kindName(LaunchKind kind) {
  switch (kind) {
    case LaunchKind::Program:
      return "program";
    case LaunchKind::Address:
      return "address";
    case LaunchKind::LocalFile:
      return "local file";
    case LaunchKind::Nothing:
      return "nothing";
  }
  return "?";
}

TEST(ProgramLauncherTest, ALaunchTextNamesAProgramAnAddressAFileOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder whose name holds spaces and a "#", to check that its address keeps the name whole.
  const QString folder = dir.filePath(QStringLiteral("notes #1 and more"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // An empty file named tool.exe: it exists, so the ".exe" rule keeps its full path although it is
  // not executable.
  const QString realExe = dir.filePath(QStringLiteral("tool.exe"));
  QFile exe(realExe);
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  // Only "gedit" is a program on this pretend path.
  const auto findProgram = [](const QString& name) {
    return name == QLatin1String("gedit") ? QStringLiteral("/usr/bin/gedit") : QString();
  };

  // Empty program and address fields mean the default values launchTargetOf leaves. "GEDIT.EXE\""
  // loses its trailing quote and is no file; findProgram does not find "GEDIT.EXE", so it becomes
  // "GEDIT". "\"/opt/App Dir/app.exe\"" loses both quotes and its suffix.
  const struct {
    QString text;
    LaunchKind kind;
    QString program;
    QUrl address;
  } cases[] = {
      {QStringLiteral("gedit.exe"), LaunchKind::Program, QStringLiteral("gedit"), {}},
      {QStringLiteral("GEDIT.EXE\""), LaunchKind::Program, QStringLiteral("GEDIT"), {}},
      {QStringLiteral("\"/opt/App Dir/app.exe\""),
       LaunchKind::Program,
       QStringLiteral("/opt/App Dir/app"),
       {}},
      {realExe, LaunchKind::Program, realExe, {}},
      {QStringLiteral("gedit"), LaunchKind::Program, QStringLiteral("gedit"), {}},
      {QStringLiteral("https://example.org/a b?q=1"),
       LaunchKind::Address,
       {},
       QUrl(QStringLiteral("https://example.org/a%20b?q=1"))},
      {QStringLiteral("mailto:someone@example.org"),
       LaunchKind::Address,
       {},
       QUrl(QStringLiteral("mailto:someone@example.org"))},
      // A "#" in a folder's name is part of the name, not a fragment.
      {folder, LaunchKind::LocalFile, {}, QUrl::fromLocalFile(folder)},
      {QStringLiteral("C:/Windows/notepad"), LaunchKind::Nothing, {}, {}},
      {QStringLiteral("osk"), LaunchKind::Nothing, {}, {}},
      {QStringLiteral("gedit; rm -rf ~"), LaunchKind::Nothing, {}, {}},
      {QStringLiteral("\""), LaunchKind::Nothing, {}, {}},
      {QString(), LaunchKind::Nothing, {}, {}},
  };
  // Every case runs against the same findProgram, which knows only "gedit", so "osk" is Nothing
  // and "gedit" is a program.
  for (const auto& c : cases) {
    const LaunchTarget target = launchTargetOf(c.text, findProgram);
    EXPECT_STREQ(kindName(target.kind), kindName(c.kind)) << c.text.toStdString();
    EXPECT_EQ(target.program, c.program) << c.text.toStdString();
    EXPECT_EQ(target.address, c.address) << c.text.toStdString();
  }
  // The round trip shows that the expected LocalFile address names the folder itself, "#"
  // included, not a fragment.
  EXPECT_EQ(QUrl::fromLocalFile(folder).toLocalFile(), folder);
}

TEST(ProgramLauncherTest, AProgramStartsByItsNameAloneWithNoArguments) {
  RecordingNotices notices;
  QString started;
  // Starts non-empty, so an empty list afterwards shows that the start function was called with no
  // arguments.
  QStringList arguments{QStringLiteral("unset")};
  ProgramLauncher launcher(
      notices,
      [&](const QString& program, const QStringList& args) {
        started = program;
        arguments = args;
        return true;
      },
      [](const QUrl&) { return true; });
  // "/bin/true.exe" is no file, and the real $PATH lookup is not expected to find it, so the name
  // is started without ".exe". The recording start runs nothing.
  EXPECT_TRUE(launcher.launch(QStringLiteral("\"/bin/true.exe\"")));
  EXPECT_EQ(started, QStringLiteral("/bin/true"));
  EXPECT_TRUE(arguments.isEmpty());
  EXPECT_TRUE(notices.shown.isEmpty());
}

TEST(ProgramLauncherTest, AProgramThatCannotStartIsToldToThePerson) {
  RecordingNotices notices;
  bool opened = false;
  // The default start is used, so QProcess::startDetached really runs; the opener records whether
  // any program text was wrongly opened as an address.
  ProgramLauncher launcher(notices, {}, [&](const QUrl&) { return opened = true; });
  const struct {
    QString text;
    QString message;
  } cases[] = {
      {QStringLiteral("/no/such/folder/program.exe"),
       QStringLiteral("Failed to launch /no/such/folder/program.exe")},
      {QStringLiteral("no-such-program-anywhere"),
       QStringLiteral("Failed to launch no-such-program-anywhere")},
      // The box shows rich text: the name is shown as written, never as markup.
      {QStringLiteral("<b>bold</b>.exe"),
       QStringLiteral("Failed to launch &lt;b&gt;bold&lt;/b&gt;.exe")},
  };
  for (const auto& c : cases) {
    notices.shown.clear();
    EXPECT_FALSE(launcher.launch(c.text)) << c.text.toStdString();
    EXPECT_EQ(notices.shown, QStringList{c.message}) << c.text.toStdString();
  }
  EXPECT_FALSE(opened) << "a program text was opened as an address";

  notices.shown.clear();
  // /bin/true is an existing executable file, so it is started by the real QProcess::startDetached
  // and no notice follows.
  EXPECT_TRUE(launcher.launch(QStringLiteral("/bin/true"))) << "a real program did not start";
  EXPECT_TRUE(notices.shown.isEmpty());
}

}  // namespace
}  // namespace ravix
