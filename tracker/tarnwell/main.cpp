// Tarnwell, the animated calibration that the tracker's Calibrate command starts from its own
// folder: a full-screen window whose target glides to each calibration point while the tracker
// samples the user's eyes through the exchange library's request box; the calibration is
// applied at the end, and the tracker saves it for the user. A calibration that stays poor
// while the user has one in force is not applied; the window then says that the previous one is
// kept, for kMessageMs or until Escape. Escape stops the calibration.
//
// Command line: Tarnwell [--record <id>] (the calibration file's record id, default 0).
// Exit codes: 0 applied; 1 not applied (the reason on standard error); 2 bad command line.
#include <QApplication>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <string>
#include <thread>

#include "TarnwellCalibration.h"
#include "TarnwellWindow.h"
#include "WindowTargetScreen.h"

namespace {

// How long the outcome message stays on the screen.
constexpr int kMessageMs = 5000;

bool ReadRecordId(int argc, char** argv, std::int32_t& recordId) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--record" || i + 1 >= argc) return false;
    try {
      recordId = std::stoi(argv[++i]);
    } catch (...) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t recordId = 0;
  if (!ReadRecordId(argc, argv, recordId)) {
    std::fprintf(stderr, "usage: Tarnwell [--record <id>]\n");
    return 2;
  }
  QApplication app(argc, argv);
  tarnwell::TarnwellWindow window;
  tarnwell::WindowTargetScreen screen(window);
  bool finished = false;  // user-interface thread only
  QObject::connect(&window, &tarnwell::TarnwellWindow::cancelled, [&] {
    screen.Stop();
    if (finished) QApplication::quit();
  });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { screen.Stop(); });
  window.show();

  tarnwell::ExchangeRequests requests;
  tarnwell::CalibrationOutcome outcome;
  std::thread calibration([&] {
    outcome = tarnwell::RunCalibration(recordId, requests, screen);
    const QString message = QString::fromStdString(tarnwell::OutcomeMessage(outcome));
    QMetaObject::invokeMethod(
        &window,
        [&window, &finished, message] {
          finished = true;
          if (message.isEmpty()) {
            QApplication::quit();
            return;
          }
          window.ShowMessage(message);
          QTimer::singleShot(kMessageMs, &window, [] { QApplication::quit(); });
        },
        Qt::QueuedConnection);
  });
  app.exec();
  screen.Stop();
  calibration.join();

  if (outcome.keptPrevious) {
    std::fprintf(stderr,
                 "Tarnwell: calibration not applied: score left %.1f mm, right %.1f mm is above "
                 "%.0f mm; the previous calibration is kept\n",
                 outcome.leftMm, outcome.rightMm, tarnwell::kScoreThresholdMm);
    return 1;
  }
  if (!outcome.applied) {
    std::fprintf(stderr, "Tarnwell: calibration not applied: %s\n", outcome.failure.c_str());
    return 1;
  }
  std::printf("Tarnwell: calibration applied, score left %.1f mm, right %.1f mm\n", outcome.leftMm,
              outcome.rightMm);
  return 0;
}
