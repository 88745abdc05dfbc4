// What reads as a fault in Ravix's log, and the faults real on the test machine.
#include "LogReview.h"

#include <QRegularExpression>

namespace ravix::journeys {
namespace {

// The words of a line that reports a fault.
const QRegularExpression kFault(
    QStringLiteral("error|fail|unable|invalid|couldn'?t|cannot|can'?t|not found|missing|crash|"
                   "corrupt|refus|wrong|lost|not used|not written|not read|could not|did not"),
    QRegularExpression::CaseInsensitiveOption);

// Faults that are real where the tests run: Xvfb without a desktop session, nor a sound server.
const QRegularExpression kRealHere(QStringLiteral(
    // No D-Bus system bus in the test machine's session.
    "^No system bus: Ravix will not hear when the computer sleeps\\.$"
    // Nor a sound server.
    "|^PulseAudioService: pa_context_connect\\(\\) failed$"));

}  // namespace

QStringList needlessLogLines(const QString& logText) {
  QStringList needless;
  for (const QString& line : logText.split(QLatin1Char('\n'))) {
    if (!kFault.match(line).hasMatch() || kRealHere.match(line).hasMatch()) continue;
    needless << line;
  }
  return needless;
}

}  // namespace ravix::journeys
