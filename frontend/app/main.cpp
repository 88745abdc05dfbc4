// The front end's entry point: the restart loop around one pass of start-up, event loop and
// clean-up. A pass ending with exit code 12 starts the next pass in the same process.
#include <QDebug>
#include <QEventLoop>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <array>
#include <memory>

#include "ProgramSettings.h"
#include "RavixApplication.h"
#include "RavixExitCodes.h"
#include "RavixLog.h"
#include "RestartLoop.h"
#include "ShellGlobals.h"
#include "StartOptions.h"
#include "platform/DataFolders.h"
#include "platform/NamedMutex.h"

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
}

void waitForDelay(int delaySeconds) {
  if (delaySeconds <= 0) return;
  qDebug() << "Starting blocking loop";
  QEventLoop loop;
  QTimer::singleShot(delaySeconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  qDebug() << "End of blocking loop";
}

// Loads qt_<locale> and ravix_<locale>, each from "lang" beside the program and then from the
// working folder, into the four translators, and installs those that loaded.
void loadTranslations(std::array<QTranslator, 4>& translators) {
  QString locale = QSettings().value(QStringLiteral("locale")).toString();
  if (locale.isEmpty()) locale = QLocale::system().name();
  if (locale.isEmpty() || locale == QLatin1String("en")) return;
  const QString lang = QString::fromStdString((platform::programDir() / "lang").string());
  const std::array<std::pair<QString, QString>, 4> files = {{
      {QStringLiteral("qt_") + locale, lang},
      {QStringLiteral("qt_") + locale, QStringLiteral(".")},
      {QStringLiteral("ravix_") + locale, lang},
      {QStringLiteral("ravix_") + locale, QStringLiteral(".")},
  }};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (translators[i].load(files[i].first, files[i].second)) {
      QCoreApplication::installTranslator(&translators[i]);
    }
  }
}

// Seam: the Hub and its first window are built by the Hub's own code; until then the pass
// cannot show anything and ends as when the toolbar refuses to show.
bool buildAndShowHub(RavixApplication&) {
  qCritical() << "The front end's main window is not available in this build.";
  return false;
}

int runPass(int argc, char** argv, bool restartedByLoop) {
  platform::NamedMutex instanceMutex = platform::NamedMutex::createOrOpen(kInstanceMutexName);
  platform::NamedMutex trackerMutex = platform::NamedMutex::createOrOpen(kTrackerMutexName);

  setSettingsPaths();
  const QStringList arguments = argumentList(argc, argv);
  StartOptions options;
  parseStartOptions(arguments, readOptionsText(), options);
  openLog(options);

  int exitCode = static_cast<int>(RavixExitCode::Normal);
  {
    RavixApplication application(argc, argv);
    setSettingsPaths();
    waitForDelay(options.delaySeconds);
    std::array<QTranslator, 4> translators;
    wasRestarted =
        restartedByLoop || hasArgument(arguments, {QStringLiteral("/r"), QStringLiteral("-r")});
    if (wasRestarted) qCritical() << "Ravix was successfully restarted!";

    // Seam: the single-instance test with the lock file and the local server is its own code;
    // this pass only refuses to run beside a copy that holds the instance mutex.
    if (instanceMutex.status() != platform::OpenStatus::Created) {
      qCritical() << "Already running!";
    } else {
      loadTranslations(translators);
      // Seam: the tracker check; until it exists the front end assumes full integration.
      partialIntegration = false;
      QCoreApplication::processEvents();
      if (buildAndShowHub(application)) exitCode = application.exec();
    }
  }
  qInstallMessageHandler(nullptr);
  closeLogFile();
  (void)trackerMutex;
  return exitCode;
}

}  // namespace
}  // namespace ravix

int main(int argc, char** argv) {
  return ravix::runRestartLoop(
      [&](bool restartedByLoop) { return ravix::runPass(argc, argv, restartedByLoop); });
}
