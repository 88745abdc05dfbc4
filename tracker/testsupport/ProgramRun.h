// Runs a helper program to its end, as QProcess::execute does, but never longer than a limit: a
// helper that hangs is killed, and the caller's check then fails instead of the whole test
// hanging until CTest kills it.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace vistrel::test {

// The program's exit code; nothing when it did not start, crashed, or did not end within `limit`
// (it is killed then).
inline std::optional<int> RunProgram(const QString& program, const QStringList& arguments,
                                     std::chrono::seconds limit = std::chrono::seconds(60)) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(static_cast<int>(limit.count() * 1000))) return std::nullopt;
  if (!process.waitForFinished(static_cast<int>(limit.count() * 1000))) {
    process.kill();
    process.waitForFinished(5000);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process.exitCode();
}

}  // namespace vistrel::test
