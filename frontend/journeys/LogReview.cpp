// What a log without -v may hold: Ravix's milestones, and the faults real on the test machine.
#include "LogReview.h"

#include <QRegularExpression>

namespace ravix::journeys {
namespace {

// What Ravix writes at warning level in every log, so that each one shows it: a start, the
// device, a new profile's first start and calibration, and the exit's steps. Each reports
// nothing wrong.
const QRegularExpression kMilestone(QStringLiteral(
    // The date header of every pass (Qt's text date).
    "^\\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}$"
    "|^\\s*Starting splash screen!!!$"
    "|^\\s*No user specific settings!  Copying from defaults\\.$"
    "|^Successfully Loaded Sondrel2\\.$"
    "|^Model: \".*\"$"
    "|^\\s*No calibration yet in .+$"
    "|^Calibration in use: .+$"
    "|^Saved the calibration file!$"
    "|^\\s*A request to end: Ravix closes$"
    "|^\\s*Stopping Hakmar! \\(waiting at most \\d+ s\\)$"
    "|^\\s*Exit progress: \"[\\d.]+\"$"
    "|^\\s*Exit finished with code 0$"));

// Faults that are real where the tests run: Xvfb without a desktop session, nor a sound server.
const QRegularExpression kRealHere(QStringLiteral(
    // No D-Bus system bus in the test machine's session.
    "^No system bus: Ravix will not hear when the computer sleeps\\.$"
    // Nor a sound server, so Qt's sound finds no device either.
    "|^PulseAudioService: pa_context_connect\\(\\) failed$"
    "|^No audio device detected$"));

}  // namespace

QStringList needlessLogLines(const QString& logText) {
  QStringList needless;
  for (const QString& line : logText.split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty() || kMilestone.match(line).hasMatch() ||
        kRealHere.match(line).hasMatch()) {
      continue;
    }
    needless << line;
  }
  return needless;
}

}  // namespace ravix::journeys
