// Ravix started as a real process under Xvfb on hostile files: FIFOs where its settings files and
// its log go, its profile holding numbers no setting takes, and a layout whose hot spot is off
// the screen and whose row picture is a FIFO. It starts, tells what it set aside, keeps the
// person's own text and ends on SIGTERM.
// While Ravix runs, another program puts a link and then a FIFO in place of the profile, and the
// person presses a hot key that saves a setting: nothing is written through the link, the FIFO
// holds nothing up, the person is told of both, and Ravix still ends on SIGTERM. Another program
// that renames links or FIFOs over the profile again and again while Ravix saves settings has
// nothing written through a link and holds Ravix up for no more than a moment, and the profile
// keeps the person's settings.
// The sanitizer build of Ravix runs these same starts (tools/test).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "RavixProcessTesting.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::bindHotKey;
using testing::OwnWorld;
using testing::pollUntil;
using testing::ProgramFolder;
using testing::ProgramProcess;

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeFifo(const QString& path) {
  return QDir().mkpath(QFileInfo(path).absolutePath()) && ::mkfifo(qPrintable(path), 0644) == 0;
}

TEST(RavixHostileFilesTest, FifosLinksAndNumbersOffTheScreenNeitherHangNorBreakRavix) {
  OwnWorld world;
  const QString fifoPicture = world.filePath(QStringLiteral("pictures/row.png"));
  ASSERT_TRUE(makeFifo(fifoPicture));
  const QByteArray layout = QStringLiteral(
                                "<Toolbar>\n"
                                "<TAB><COLOR>blue</COLOR>\n"
                                "<HOTSPOT><EDGE>LEFT</EDGE><POS_PERCENT>nan</POS_PERCENT>"
                                "<EDGE_PERCENT>1e300</EDGE_PERCENT></HOTSPOT>\n"
                                "<ROW><ID>MOUSE</ID><BUTTON><ID>RIGHT_CLICK</ID></BUTTON></ROW>"
                                "</TAB>\n"
                                "<TAB><COLOR>red</COLOR><HOTSPOT><EDGE>TOP</EDGE>"
                                "<POS_PERCENT>0.4</POS_PERCENT><EDGE_PERCENT>0.2</EDGE_PERCENT>"
                                "<ON_SCREEN_PERCENT>0.02</ON_SCREEN_PERCENT>"
                                "<OFF_SCREEN_PERCENT>0.2</OFF_SCREEN_PERCENT></HOTSPOT>\n"
                                "<ROW><ID>EYE</ID><CUSTOM_ICON>%1</CUSTOM_ICON>"
                                "<BUTTON><ID>SHOW_DESKTOP</ID></BUTTON></ROW></TAB>\n"
                                "</Toolbar>\n")
                                .arg(fifoPicture)
                                .toUtf8();
  ProgramFolder programFolder;
  ASSERT_TRUE(programFolder.make({{QStringLiteral("Hostile.xml"), layout}}));
  ASSERT_TRUE(makeFifo(programFolder.filePath(QStringLiteral("xml/Fifo.xml"))));

  // The profile holds numbers no setting takes; trimmed_pixels, eye_click_init_time and
  // idle_parking_space are beyond an int where they are used (a right edge, left + width - 1; a
  // timer's milliseconds, 24.8 days; a percent of the screen times its size).
  const QByteArray profileText =
      "[General]\ntrimmed_pixels=@Rect(2147483647 0 2147483647 10)\n"
      "[Toolbar]\nxmlName=Hostile.xml\nopacity_percent=abc\nactivation_offset=2147483647\n"
      "[Hub]\nvisual_indicator_size=1e300\neye_click_init_time=2147484\n"
      "[Eye_Dwell]\nidle_time=1e300\nidle_parking_space=@Point(2147483647 0)\n"
      "[Scrolling]\ndead_zone_size=1e300\nlines_to_jump=1e308\n";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(world.profileSettingsFile()).absolutePath()));
  ASSERT_TRUE(writeFile(world.profileSettingsFile(), profileText));
  // FIFOs where the organisation-wide file, the profile's fallback and the log go.
  const QString profileFallback =
      world.filePath(QStringLiteral("Morvane/Ravix/Profile/Morvane.ini"));
  const QString log = world.filePath(QStringLiteral("run/Ravix_log.txt"));
  for (const QString& fifo : {world.systemSettingsFile(), profileFallback, log}) {
    ASSERT_TRUE(makeFifo(fifo)) << fifo.toStdString();
  }

  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, {}, {QStringLiteral("-v")},
                                      programFolder.program());
  if (HasFatalFailure()) return;
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end";

  const QString text = world.logText();
  for (const QString& fifo : {world.systemSettingsFile(), profileFallback}) {
    EXPECT_TRUE(
        text.contains(QStringLiteral("%1 was not a settings file (it was a FIFO)").arg(fifo)))
        << fifo.toStdString() << "\n"
        << text.toStdString();
    EXPECT_FALSE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << fifo.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("The log's place %1 held a FIFO").arg(log)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("the hot spot at line 3 is left out: POS_PERCENT nan")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("The picture %1 is not used").arg(fifoPicture)))
      << text.toStdString();

  for (const char* key :
       {"Hub/eye_click_init_time", "Eye_Dwell/idle_parking_space", "trimmed_pixels"}) {
    EXPECT_TRUE(text.contains(QStringLiteral("Setting %1 in").arg(QLatin1String(key))))
        << key << " was not refused\n"
        << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("Timers cannot have negative intervals")))
      << text.toStdString();

  const QSettings profile(world.profileSettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(profile.value(QStringLiteral("Toolbar/xmlName")).toString(), "Hostile.xml");
  EXPECT_EQ(profile.value(QStringLiteral("Toolbar/opacity_percent")).toString(), "abc");
  EXPECT_EQ(profile.value(QStringLiteral("Hub/visual_indicator_size")).toString(), "1e300");
  EXPECT_EQ(profile.value(QStringLiteral("Toolbar/activation_offset")).toString(), "2147483647");
}

TEST(RavixHostileFilesTest, ALinkOrAFifoPutInPlaceOfTheProfileWhileRavixRunsIsNeverUsed) {
  OwnWorld world;
  constexpr const char* kToggleHotKey = "Ctrl+Alt+B";
  bindHotKey(world, QStringLiteral("toggle_dwell_or_blink"), kToggleHotKey);
  const QString profile = world.profileSettingsFile();

  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world);
  if (HasFatalFailure()) return;

  const auto told = [&](const QString& text) {
    for (const QString& line : world.logText().split(QLatin1Char('\n'))) {
      if (line.contains(QStringLiteral("Tray message")) && line.contains(text)) return true;
    }
    return false;
  };
  // Each press saves the click method at once; the change is told (in a verbose log, as it
  // reports nothing wrong).
  const auto clickMethodChanges = [&] {
    return world.logText().count(QStringLiteral("Click Method changed to"));
  };
  const auto pressAndWaitForTheChange = [&](const char* when) {
    const int before = clickMethodChanges();
    testing::pressHotKey(kToggleHotKey);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pollUntil([&] { return clickMethodChanges() > before; }, 30s))
        << "waited 30 s for the hot key to change the click method " << when
        << "; Ravix still runs: " << ravix.isRunning() << "\n"
        << world.logText().toStdString();
  };

  // What Ravix writes into the profile has ended when it has stayed the same for two seconds.
  // Something put in its place before may be replaced by Ravix's own file first.
  const auto waitForTheWritesToEnd = [&](const char* when) {
    QString lastState;
    int unchanged = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
          const QFileInfo info(profile);
          const QString state = QStringLiteral("%1 %2 %3")
                                    .arg(info.exists())
                                    .arg(info.size())
                                    .arg(info.lastModified().toMSecsSinceEpoch());
          unchanged = state == lastState ? unchanged + 1 : 0;
          lastState = state;
          return unchanged >= 10;
        },
        30s, 200ms))
        << "waited 30 s for the profile to stay the same for two seconds " << when;
  };

  // A link to a file outside the data folder, put there once the writes of Ravix's start have
  // ended.
  waitForTheWritesToEnd("after Ravix's start");
  if (HasFatalFailure()) return;
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString target = outside.filePath(QStringLiteral("notes.txt"));
  const QByteArray targetText = "a person's own notes, not settings\n";
  ASSERT_TRUE(writeFile(target, targetText));
  // Put there in one step, as a program that renames it over the profile does.
  ASSERT_TRUE(QFile::link(target, profile + QStringLiteral(".link")));
  ASSERT_EQ(::rename(qPrintable(profile + QStringLiteral(".link")), qPrintable(profile)), 0);
  pressAndWaitForTheChange("with a link in place of the profile");
  if (HasFatalFailure()) return;
  EXPECT_EQ(contentsOf(target), targetText) << "a setting was written through the link";
  EXPECT_FALSE(QFileInfo(profile).isSymLink());
  EXPECT_TRUE(pollUntil(
      [&] {
        return told(
            QStringLiteral("%1 was not a settings file (it was a link to a file)").arg(profile));
      },
      30s))
      << "waited 30 s for the person to be told of the link\n"
      << world.logText().toStdString();

  // A FIFO: opening it to read would wait for a writer for ever. Put there once the writes the
  // last press made have ended, so that none of them replaces it with a file of its own first.
  waitForTheWritesToEnd("after the press with a link in place of the profile");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(makeFifo(profile + QStringLiteral(".fifo")));
  ASSERT_EQ(::rename(qPrintable(profile + QStringLiteral(".fifo")), qPrintable(profile)), 0);
  pressAndWaitForTheChange("with a FIFO in place of the profile");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(QFileInfo(profile).isFile()) << "the FIFO is still where the profile goes";
  EXPECT_TRUE(pollUntil(
      [&] {
        return told(QStringLiteral("%1 was not a settings file (it was a FIFO)").arg(profile));
      },
      30s))
      << "waited 30 s for the person to be told of the FIFO\n"
      << world.logText().toStdString();

  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
}

// How long a hot key's change of the click method may take while another program renames links or
// FIFOs over the profile: about 0.2 s in the normal build. The address sanitizer's build runs
// Ravix several times slower (0.6 s for such a press with nothing else at work).
#if defined(__SANITIZE_ADDRESS__)
#define RAVIX_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAVIX_TEST_UNDER_ASAN 1
#endif
#endif
#ifdef RAVIX_TEST_UNDER_ASAN
constexpr auto kPressAnswerLimit = 4s;
#else
constexpr auto kPressAnswerLimit = 1s;
#endif

TEST(RavixHostileFilesTest, LinksOrFifosRenamedOverTheProfileDuringWritesAreReplacedNeverUsed) {
  const struct {
    const char* name;
    bool fifo;
  } cases[] = {{"links", false}, {"FIFOs", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWorld world;
    constexpr const char* kToggleHotKey = "Ctrl+Alt+B";
    bindHotKey(world, QStringLiteral("toggle_dwell_or_blink"), kToggleHotKey);
    const QString profile = world.profileSettingsFile();
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("other.ini"));
    const QByteArray targetText = "[General]\nnote=another program's own file\n";
    ASSERT_TRUE(writeFile(target, targetText));

    ProgramProcess ravix;
    testing::startRavixAndWaitForTheHub(ravix, world);
    if (HasFatalFailure()) return;

    // Another program renames a new link (or FIFO) over the profile every few milliseconds.
    std::atomic<bool> stop = false;
    std::thread other([&] {
      const QByteArray made = QFile::encodeName(outside.filePath(QStringLiteral("made")));
      const QByteArray name = QFile::encodeName(profile);
      const QByteArray to = QFile::encodeName(target);
      while (!stop) {
        ::unlink(made.constData());
        const int result =
            c.fifo ? ::mkfifo(made.constData(), 0644) : ::symlink(to.constData(), made.constData());
        if (result == 0) ::rename(made.constData(), name.constData());
        std::this_thread::sleep_for(3ms);
      }
    });
    // Each press saves the click method at once: it is answered within a moment.
    const auto clickMethodChanges = [&] {
      return world.logText().count(QStringLiteral("Click Method changed to"));
    };
    constexpr int kPresses = 5;  // from Blink to Dwell and back, ending on Dwell
    for (int press = 0; press < kPresses && !HasFatalFailure(); ++press) {
      const int before = clickMethodChanges();
      testing::pressHotKey(kToggleHotKey);
      EXPECT_TRUE(pollUntil([&] { return clickMethodChanges() > before; }, kPressAnswerLimit))
          << "press " << press << " was not answered within "
          << std::chrono::duration<double>(kPressAnswerLimit).count() << " s";
    }
    stop = true;
    other.join();
    if (HasFatalFailure()) return;

    // The last link or FIFO gives way to the profile, which keeps the person's settings.
    const auto profileHolds = [&](const char* key, const QString& value) {
      if (!QFileInfo(profile).isFile() || QFileInfo(profile).isSymLink()) return false;
      const QSettings settings(profile, QSettings::IniFormat);
      return settings.value(QLatin1String(key)).toString() == value;
    };
    EXPECT_TRUE(pollUntil(
        [&] {
          return profileHolds("HotKeys/toggle_dwell_or_blink", QLatin1String(kToggleHotKey)) &&
                 profileHolds("Eye_Dwell/enable_eye_dwell_click", QStringLiteral("true")) &&
                 profileHolds("Blink/enable_blink_click", QStringLiteral("false"));
        },
        10s))
        << "waited 10 s for the profile to hold the hot key and the click method\n"
        << contentsOf(profile).toStdString();
    EXPECT_EQ(contentsOf(target), targetText) << "a setting was written through a link";

    kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
  }
}

}  // namespace
}  // namespace ravix
