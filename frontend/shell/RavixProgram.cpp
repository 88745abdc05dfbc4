// One pass of the front end's start-up, event loop and clean-up, and the loop around it.
#include "RavixProgram.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "ApplicationLoop.h"
#include "Hub.h"
#include "PassResets.h"
#include "ProgramFiles.h"
#include "ProgramSettings.h"
#include "RavixApplication.h"
#include "RavixExitCodes.h"
#include "RavixLog.h"
#include "RestartLoop.h"
#include "SettingsLeftovers.h"
#include "SettingsStore.h"
#include "ShellGlobals.h"
#include "SingleInstance.h"
#include "StartOptions.h"
#include "TrackerCheck.h"
#include "Translations.h"
#include "WindowTitle.h"
#include "platform/DataFolders.h"
#include "platform/IpcName.h"
#include "platform/NamedMutex.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/DisplayLossEnd.h"
#include "platform/x11/NoDisplayAtStart.h"
#include "platform/x11/TerminationSignals.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

// The front end's own instance mutex and the tracker's mutex, which the front end holds so
// that a tracker started later finds it taken.
constexpr const char* kInstanceMutexName = "Global\\{5D3A8C21-7F4E-4B19-A6D2-93E0C47B1F58}";
constexpr const char* kTrackerMutexName = "{Sondrel}-{Morvane}";

QStringList argumentList(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

bool hasArgument(const QStringList& arguments, const QStringList& wanted) {
  for (const QString& argument : arguments) {
    for (const QString& name : wanted) {
      if (argument.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

void openLog(const StartOptions& options) {
  if (!options.log) return;
  if (!openLogFile(defaultLogPath())) return;
  if (options.verbose) {
    qInstallMessageHandler(verboseMessageHandler);
    verboseLogging = true;
    qDebug() << "Verbose debugging!";
  } else {
    qInstallMessageHandler(logMessageHandler);
  }
  // A run-time folder that others may enter or that is not the user's is not used; the log,
  // which then lies in the fallback folder, says why.
  if (const platform::RuntimeFolder folder = platform::runtimeFolder(); !folder.refused.empty()) {
    qCritical().noquote() << QString::fromStdString(folder.refused);
  }
}

void waitForDelay(int delaySeconds) {
  if (delaySeconds <= 0) return;
  qDebug() << "Starting blocking loop";
  QEventLoop loop;
  // The options never hold more than the longest delay; the bound keeps the wait finite anyway.
  const std::chrono::seconds delay(std::min(delaySeconds, kMaxStartDelaySeconds));
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(delay), &loop,
                     &QEventLoop::quit);
  loop.exec();
  qDebug() << "End of blocking loop";
}

// A modal information box, rich text, kept on top, without parent.
void showInformation(const QString& text) {
  QMessageBox box(QMessageBox::Information, windowTitleText(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::RichText);
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.exec();
}

// A modal warning box, rich text, kept on top, without parent.
void showWarning(const QString& text) {
  QMessageBox box(QMessageBox::Warning, windowTitleText(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::RichText);
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.exec();
}

// What the person is told of the start's named objects in whose place something else stands
// (where the objects lie in /dev/shm, which anyone may write): another user's object, a folder,
// a link, a FIFO. One line an object, naming what stands there and whose it is. Each is logged
// at once; Ravix runs on without them (the user's own instance lock still keeps it single), as
// nobody else may stop it.
QStringList namesTakenByOthers(const platform::NamedMutex& instanceMutex,
                               const platform::NamedMutex& trackerMutex) {
  QStringList lines;
  const std::pair<const platform::NamedMutex*, const char*> marks[] = {
      {&instanceMutex, "The instance mark"}, {&trackerMutex, "The tracker mark"}};
  for (const auto& [mark, what] : marks) {
    if (mark->status() != platform::OpenStatus::ForeignObject) continue;
    lines << QString::fromLatin1(what) + QStringLiteral(" is not Ravix's own: ") +
                 QString::fromStdString(mark->refusal());
    qCritical().noquote() << lines.back();
  }
  return lines;
}

// True when the run's prefix (MORVANE_IPC_PREFIX) leaves no room for the names of the start's
// objects, its lock file or its server: nothing could tell one copy from another then.
bool namesTooLong() {
  return !platform::ipcPrefixLeavesRoomFor(
      {kInstanceMutexName, kTrackerMutexName, kInstanceLockFileName, kLaunchServerName});
}

QString namesTooLongText() {
  const char* prefix = std::getenv(platform::kIpcPrefixVariable);
  const qsizetype length = prefix != nullptr ? static_cast<qsizetype>(std::strlen(prefix)) : 0;
  return QCoreApplication::translate("Ravix",
                                     "Ravix cannot start: the run's prefix %1 (%2 characters) "
                                     "is too long for the names of its objects, lock file and "
                                     "server.<br><br>Choose a shorter prefix, then start Ravix "
                                     "again.")
      .arg(QString::fromLatin1(platform::kIpcPrefixVariable))
      .arg(length);
}

// A start that found the instance lock held or unusable: tells the copy that holds it that the
// person launched the front end again, waiting for it while it comes up. True when this start
// runs after all, as that copy ended first and `lock` is now held; otherwise "Already running!"
// and `exitCode` is what the pass ends with.
bool runsAfterHandingOver(platform::InstanceLock& lock, int& exitCode) {
  const LaunchHandOver handOver = handLaunchToRunningCopy(lock);
  if (handOver == LaunchHandOver::LockTaken) return true;
  qCritical() << "Already running!";
  // A lock that cannot be made counts as another copy; when no copy took the launch, none runs,
  // and the person is told why nothing starts rather than left without a word.
  if (handOver == LaunchHandOver::NotHeard && instanceLockUnusable(lock)) {
    qCritical() << "No running copy answered: Ravix cannot start without its lock file";
    showWarning(instanceLockUnusableText(lock));
    exitCode = static_cast<int>(RavixExitCode::StartFailed);
  }
  return false;
}

// With a tracker that holds the eye tracker: ends it (-no_vistrel) or runs beside it.
void checkForTracker(const StartOptions& options, bool trackerMutexExisted) {
  partialIntegration = false;
  platform::X11Display display;
  const platform::WindowId tracker = findRunningTracker(display, trackerMutexExisted);
  if (tracker == platform::kNoWindow) return;
  if (options.noTrackerKill) {
    const std::optional<platform::ProcessHandle> process = trackerProcess(display, tracker);
    if (process) endTracker(*process);
    return;
  }
  showInformation(partialIntegrationText());
  platform::activateWindow(display, tracker);
  partialIntegration = true;
}

// The end of the process when the display went away (platform::DisplayLossEnd): the Hub saves
// and stops what it runs when it may still be touched, and the log says how Ravix ended.
void endWithoutDisplay(bool mayTouchProgram) {
  if (!mayTouchProgram) {
    qCritical() << "The display went away as the process ended: nothing is saved";
  } else if (theHub != nullptr) {
    theHub->endWithoutDisplay();
  }
  SettingsStore::instance().close();
  qCritical() << "Ravix ends with" << static_cast<int>(RavixExitCode::DisplayLost)
              << "as its display went away";
  qInstallMessageHandler(nullptr);
  closeLogFile();
}

// A box that waits for a button while the Hub is built holds its construction, and with it a
// request to end: such windows are closed, so the Hub is finished and then closed at once.
void closeModalWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isModal() && window->isVisible()) {
      qWarning() << "  Closing" << window->metaObject()->className() << window->windowTitle()
                 << "to end";
      window->close();
    }
  }
}

// The end of a pass whose Hub was built: a Hub that was not closed (the event loop ended for
// another reason) is closed now, so its steps run and what the person changed is saved. The
// pass's code: the loop's own failure code, else the Hub's close's. When the close had to let
// a running hook thread go, the process ends here, without tearing down what that thread may
// still use.
int endPass(RavixApplication& application, std::unique_ptr<Hub>& hub, int loopCode) {
  if (!hub->isClosing()) {
    qWarning() << "  The event loop ended with" << loopCode << "before the Hub was closed";
    hub->close();
  }
  const int hubCode = hub->closeExitCode();
  const bool loopFailed = loopCode != static_cast<int>(RavixExitCode::Normal) &&
                          loopCode != static_cast<int>(RavixExitCode::Restart);
  const int exitCode = loopFailed ? loopCode : hubCode;
  if (hub->hookThreadAbandoned()) {
    qCritical() << "Ravix ends at once with" << exitCode << "while its hook thread still runs";
    qInstallMessageHandler(nullptr);
    closeLogFile();
    std::fflush(nullptr);
    // No destructor runs, but the names whose last user the process is go (SharedSection.h).
    std::quick_exit(exitCode);
  }
  theHub = nullptr;
  application.setHub(nullptr);
  hub.reset();
  return exitCode;
}

// Builds and shows the Hub and runs the event loop; the pass's exit code (endPass). An exception
// while the Hub is built or shown ends the pass with StartFailed after telling the person.
int runHub(RavixApplication& application, const RavixProgramSetup& setup,
           const QStringList& namesOfOthers) {
  // A request to end (SIGTERM, Ctrl+C) closes the Hub as its window's close does, running the
  // same steps; one that comes while the Hub is still being built closes it as soon as it
  // exists. Later requests are still taken here, so they cannot cut the exit short (it is
  // bounded by the hook thread's time limit); the Hub's close runs once.
  platform::TerminationSignals termination(platform::TerminationSignals::AfterFirst::Deliver);
  bool endRequested = false;
  QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, [&] {
    qWarning() << (endRequested ? "  Another request to end: Ravix is already ending"
                                : "  A request to end: Ravix closes");
    endRequested = true;
    if (theHub != nullptr) {
      theHub->requestEnd();
    } else {
      closeModalWindows();
    }
  });
  std::unique_ptr<Hub> hub;
  try {
    hub = setup.buildHub ? setup.buildHub() : std::make_unique<Hub>();
    theHub = hub.get();
    if (endRequested) hub->requestEnd();
    application.setHub(hub.get());
    QCoreApplication::processEvents();
    if (hasArgument(application.arguments(), {QStringLiteral("html"), QStringLiteral("-html")})) {
      qDebug() << "Generating Documentation";
      hub->generateSettingsDocs();
      hub->generateToolbarDocs();
      qDebug() << "Done Generating Documentation";
    }
    if (!hub->showToolbar()) return endPass(application, hub, 0);
    // Told on the banner, which the person dismisses by gaze like any message.
    if (!namesOfOthers.isEmpty()) {
      hub->handleDisplayMessage(
          QCoreApplication::translate("Ravix",
                                      "Something that is not Ravix's own stands "
                                      "where its objects should:") +
          QLatin1Char('\n') + namesOfOthers.join(QLatin1Char('\n')));
    }
  } catch (const std::exception& error) {
    theHub = nullptr;
    hub.reset();
    qCritical() << "Error allocating memory." << error.what();
    showInformation(QCoreApplication::translate("Ravix", "Ravix could not start:") +
                    QStringLiteral("<br><br>") +
                    QString::fromLocal8Bit(error.what()).toHtmlEscaped());
    return static_cast<int>(RavixExitCode::StartFailed);
  }
  // A Hub closed before the event loop runs (while it was shown) ends the pass the same way.
  const int loopCode = hub->isClosing() ? hub->closeExitCode() : runApplicationEventLoop();
  return endPass(application, hub, loopCode);
}

int runPass(int argc, char** argv, bool restartedByLoop, const RavixProgramSetup& setup) {
  platform::NamedMutex instanceMutex = platform::NamedMutex::createOrOpen(kInstanceMutexName);
  platform::NamedMutex trackerMutex = platform::NamedMutex::createOrOpen(kTrackerMutexName);
  // Held from the second-copy test to the end of this pass; a restart takes it again.
  platform::InstanceLock instanceLock;

  // Before the log is open a file another program is still writing is not waited for: the call
  // below, once the log is open, waits for it and the log says so.
  setSettingsPaths(std::chrono::milliseconds(0));
  const QStringList arguments = argumentList(argc, argv);
  StartOptions options;
  parseStartOptions(arguments, readOptionsText(), options);
  openLog(options);
  for (const QString& line : std::as_const(options.refused)) qCritical().noquote() << line;

  int exitCode = static_cast<int>(RavixExitCode::Normal);
  {
    // Qt aborts when it cannot reach the display; Ravix ends with DisplayLost instead.
    std::optional<platform::NoDisplayAtStart> noDisplay(
        std::in_place, static_cast<int>(RavixExitCode::DisplayLost));
    RavixApplication application(argc, argv);
    noDisplay.reset();
    // When the display goes away (a logout, the X server ended), Qt ends the process from the
    // event loop: Ravix then ends in order without it, with DisplayLost.
    const platform::DisplayLossEnd displayLoss(static_cast<int>(RavixExitCode::DisplayLost),
                                               endWithoutDisplay);
    setSettingsPaths();
    waitForDelay(options.delaySeconds);
    std::array<QTranslator, 4> translators;
    wasRestarted =
        restartedByLoop || hasArgument(arguments, {QStringLiteral("/r"), QStringLiteral("-r")});
    if (wasRestarted) qCritical() << "Ravix was successfully restarted!";

    const QStringList namesOfOthers = namesTakenByOthers(instanceMutex, trackerMutex);
    // The instance lock alone decides whether another copy runs: the instance mark is made for
    // the copies that look for it, but two starts that come together may each have made one of
    // the two, and then both would give way.
    instanceLock = acquireInstanceLock();
    if (namesTooLong()) {
      qCritical().noquote() << "Ravix cannot start: the run's prefix"
                            << platform::kIpcPrefixVariable << "is too long for its names";
      showWarning(namesTooLongText());
      exitCode = static_cast<int>(RavixExitCode::StartFailed);
    } else if (instanceLock.isHeld() || runsAfterHandingOver(instanceLock, exitCode)) {
      // Only a pass that holds the lock removes what a crashed Ravix left of its settings writes.
      removeSettingsLeftovers();
      installTranslations(translators, translationLocale(), programFile(QStringLiteral("lang")),
                          programFolder());
      checkForTracker(options, trackerMutex.status() == platform::OpenStatus::OpenedExisting);
      QCoreApplication::processEvents();
      exitCode = runHub(application, setup, namesOfOthers);
    }
    // What the pass's windows left posted runs while the application still stands, so the next
    // pass's animations move (ApplicationLoop.h).
    finishPostedWork();
  }
  // What the pass changed is written before the log closes, so a failed write is logged.
  SettingsStore::instance().close();
  qInstallMessageHandler(nullptr);
  closeLogFile();
  return exitCode;
}

}  // namespace

int runRavix(int argc, char** argv, const RavixProgramSetup& setup) {
  registerFrontEndPassResets();
  return runRestartLoop(
      [&](bool restartedByLoop) { return runPass(argc, argv, restartedByLoop, setup); });
}

}  // namespace ravix
