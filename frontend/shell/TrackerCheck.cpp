// The check for a running tracker application and its careful ending.
#include "TrackerCheck.h"

#include <QDebug>
#include <filesystem>

#include "platform/x11/WindowProcess.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix {

platform::WindowId findRunningTracker(platform::X11Display& display, bool trackerMutexExisted) {
  const platform::WindowId window =
      platform::findTopLevelWindowByTitle(display, kTrackerWindowTitle);
  // No window with the title means no tracker, whatever the mutex says.
  if (window == platform::kNoWindow) return platform::kNoWindow;
  // The mutex is checked only after a title match, so this line is logged only for a window that
  // looks like the tracker's.
  if (!trackerMutexExisted) {
    qDebug() << "A window titled" << kTrackerWindowTitle
             << "exists but the tracker's mutex did not: it is not the tracker";
    return platform::kNoWindow;
  }
  return window;
}

std::optional<platform::ProcessHandle> trackerProcess(platform::X11Display& display,
                                                      platform::WindowId trackerWindow) {
  const std::optional<std::int32_t> pid = platform::processIdOfWindow(display, trackerWindow);
  if (!pid) {
    qWarning() << "Failed to kill Vistrel: its window names no process on this machine";
    return std::nullopt;
  }
  std::optional<platform::ProcessHandle> process = platform::ProcessHandle::open(*pid);
  if (!process) {
    qWarning() << "Failed to kill Vistrel: process" << *pid << "cannot be opened";
    return std::nullopt;
  }
  const std::optional<std::string> executable = process->executable();
  // Only the file name of the executable path is compared, exactly, with kTrackerExecutableName;
  // an executable that cannot be read also leaves the process alone.
  if (!executable || std::filesystem::path(*executable).filename() != kTrackerExecutableName) {
    qWarning() << "Failed to kill Vistrel: process" << *pid << "runs"
               << QString::fromStdString(executable.value_or("an unknown program"))
               << "and is left alone";
    return std::nullopt;
  }
  return process;
}

bool endTracker(const platform::ProcessHandle& tracker, std::chrono::milliseconds closeWait,
                std::chrono::milliseconds killWait) {
  const platform::ProcessResult asked = tracker.requestEnd();
  // A process that is already gone counts as ended.
  if (asked == platform::ProcessResult::NoSuchProcess) {
    qDebug() << "Successfully killed Vistrel";
    return true;
  }
  // When the request fails in any other way, the wait is skipped and the process goes straight to
  // the forced end.
  if (asked == platform::ProcessResult::Ok &&
      tracker.waitForEnd(closeWait) == platform::ProcessEndWait::Ended) {
    qDebug() << "Successfully killed Vistrel";
    return true;
  }
  qWarning() << "Vistrel did not close within" << closeWait.count() << "ms; ending it";
  const platform::ProcessResult killed = tracker.kill();
  // NoSuchProcess is taken as well because the process may have ended between the wait and the
  // kill; either way its end must still be seen within killWait.
  if ((killed == platform::ProcessResult::Ok || killed == platform::ProcessResult::NoSuchProcess) &&
      tracker.waitForEnd(killWait) == platform::ProcessEndWait::Ended) {
    qDebug() << "Successfully killed Vistrel";
    return true;
  }
  // The kill result is logged as its number.
  qCritical() << "Failed to kill Vistrel" << static_cast<int>(killed);
  return false;
}

QString partialIntegrationText() {
  // Lines are broken with <br> tags, so the text is meant for a box that shows rich text.
  return QStringLiteral(
      "The eye tracker is in use by Vistrel.<br><br>Ravix will still run and function but<br>"
      "with partial integration with the eye tracker.<br><br>For full integration with the eye "
      "tracker,<br>close Vistrel and then reopen<br>Ravix.<br><br>");
}

}  // namespace ravix
