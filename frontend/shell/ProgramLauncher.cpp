// Launch texts to programs, addresses and files; programs started without a shell.
#include "ProgramLauncher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ravix {
namespace {

// Compared without regard to letter case in launchTargetOf, so "GEDIT.EXE" counts as a program
// text too.
constexpr QLatin1StringView kExeSuffix(".exe");
constexpr QChar kQuote(u'"');

// Drops at most one quote from each end, each end checked on its own: a lone "\"" loses its quote
// at the front, the now empty text no longer ends with one, and launchTargetOf answers Nothing.
QString withoutQuotes(QString text) {
  if (text.startsWith(kQuote)) text.remove(0, 1);
  if (text.endsWith(kQuote)) text.chop(1);
  return text;
}

// A scheme of two letters or more: "C:/x" is a drive, not an address.
bool hasScheme(const QUrl& url) { return url.isValid() && url.scheme().size() >= 2; }

}  // namespace

LaunchTarget launchTargetOf(const QString& url,
                            const std::function<QString(const QString&)>& findProgram) {
  // Trimmed before the quotes come off, so spaces inside the quotes stay part of the name, as in
  // "\"/opt/App Dir/app.exe\"".
  const QString text = withoutQuotes(url.trimmed());
  LaunchTarget target;
  if (text.isEmpty()) return target;
  if (text.endsWith(kExeSuffix, Qt::CaseInsensitive)) {
    target.kind = LaunchKind::Program;
    target.program = text;
    // The ".exe" name is kept only when that file exists or findProgram finds it; otherwise the
    // suffix is chopped and the target is still a program, whether or not the shorter name exists.
    if (!QFileInfo(text).isFile() && findProgram(text).isEmpty()) {
      target.program.chop(kExeSuffix.size());
    }
    return target;
  }
  const QUrl address(text);
  const QFileInfo file(text);
  // The order decides overlaps: a scheme wins over any path, an executable file over other
  // existing paths, and a lookup by name comes last. "C:/Windows/notepad" has the one-letter
  // scheme "C", is no file and is not found, so it stays Nothing.
  if (hasScheme(address)) {
    target.kind = LaunchKind::Address;
    target.address = address;
  } else if (file.isFile() && file.isExecutable()) {
    target.kind = LaunchKind::Program;
    target.program = text;
  } else if (file.exists()) {
    target.kind = LaunchKind::LocalFile;
    target.address = QUrl::fromLocalFile(file.absoluteFilePath());
  } else if (!findProgram(text).isEmpty()) {
    target.kind = LaunchKind::Program;
    target.program = text;
  }
  return target;
}

ProgramLauncher::ProgramLauncher(UserNotices& notices, StartProgram start, OpenAddress open)
    : notices_(notices), start_(std::move(start)), open_(std::move(open)) {
  // An empty std::function stands for the default: the program is started detached, with the
  // argument list it is given.
  if (!start_) {
    start_ = [](const QString& program, const QStringList& arguments) {
      return QProcess::startDetached(program, arguments);
    };
  }
  if (!open_) open_ = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
}

bool ProgramLauncher::launch(const QString& url) {
  const LaunchTarget target =
      launchTargetOf(url, [](const QString& name) { return QStandardPaths::findExecutable(name); });
  switch (target.kind) {
    case LaunchKind::Program:
      return startProgram(target.program, url);
    case LaunchKind::Address:
    case LaunchKind::LocalFile: {
      // Addresses and local files share the desktop opener; when it fails this is only logged,
      // with no notice to the person.
      const bool opened = open_(target.address);
      if (!opened) qWarning() << "OpenUrl" << url << "fail";
      return opened;
    }
    case LaunchKind::Nothing:
      break;
  }
  // Reached only for Nothing. The text is HTML-escaped before it goes into the notice.
  qWarning() << "Launched" << url << "fail";
  notices_.warning(QCoreApplication::translate("Hub", "Failed to launch ") + url.toHtmlEscaped());
  return false;
}

bool ProgramLauncher::startProgram(const QString& program, const QString& text) {
  // The argument list is always empty: the launch text is never split into arguments.
  const bool started = start_(program, {});
  qCritical() << "Launched" << program << (started ? "success" : "fail");
  if (!started) {
    notices_.warning(QCoreApplication::translate("Hub", "Failed to launch ") +
                     text.toHtmlEscaped());
  }
  return started;
}

}  // namespace ravix
