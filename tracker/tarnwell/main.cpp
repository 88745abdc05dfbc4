// Tarnwell, the animated calibration that the tracker's Calibrate command starts from its own
// folder: a full-screen window whose target glides to each calibration point while the tracker
// samples the user's eyes through the exchange library's request box; the calibration is
// applied at the end, and the tracker saves it for the user. Escape stops it.
//
// Command line: Tarnwell [--record <id>] (the calibration file's record id, default 0).
// Exit codes: 0 applied; 1 not applied (the reason on standard error); 2 bad command line.
#include <QApplication>
#include <QMetaObject>
#include <atomic>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "TarnwellCalibration.h"
#include "TarnwellWindow.h"

namespace {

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
  std::atomic<bool> cancelled{false};
  QObject::connect(&window, &tarnwell::TarnwellWindow::cancelled, [&] { cancelled = true; });
  window.show();

  tarnwell::CalibrationSteps steps;
  steps.showTarget = [&](std::int32_t x, std::int32_t y) {
    auto arrived = std::make_shared<std::promise<void>>();
    auto done = arrived->get_future();
    QMetaObject::invokeMethod(
        &window,
        [&window, x, y, arrived] {
          window.GlideTo(QPoint(x, y), [arrived] { arrived->set_value(); });
        },
        Qt::QueuedConnection);
    done.wait();
  };
  steps.sampling = [&](bool sampling) {
    QMetaObject::invokeMethod(
        &window, [&window, sampling] { window.SetSampling(sampling); }, Qt::QueuedConnection);
  };
  steps.cancelled = [&] { return cancelled.load(); };

  tarnwell::CalibrationOutcome outcome;
  std::thread calibration([&] {
    outcome = tarnwell::RunCalibration(recordId, steps);
    QMetaObject::invokeMethod(
        &app, [] { QApplication::exit(0); }, Qt::QueuedConnection);
  });
  app.exec();
  calibration.join();

  if (!outcome.applied) {
    std::fprintf(stderr, "Tarnwell: calibration not applied: %s\n", outcome.failure.c_str());
    return 1;
  }
  std::printf("Tarnwell: calibration applied, score left %.1f mm, right %.1f mm\n", outcome.leftMm,
              outcome.rightMm);
  return 0;
}
