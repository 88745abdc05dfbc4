// The calibration driver's measurement between the targets, run as its own process.
#include "DriverMeasurement.h"

#include <QProcess>
#include <cstdio>

#include "JourneyVistrel.h"

namespace vistrel::journeys {

std::optional<double> measureBetweenTargets(std::string* report) {
  QProcess measure;
  measure.setProcessChannelMode(QProcess::MergedChannels);
  measure.start(binFolder() + QStringLiteral("/eyesim-calibration-driver"), {"--measure-between"});
  if (!measure.waitForFinished(120'000)) {
    measure.kill();
    measure.waitForFinished(5000);
    *report = "the driver's measurement did not end within 120 s";
    return std::nullopt;
  }
  *report = measure.readAll().toStdString();
  const std::size_t at = report->find("accuracy between targets ");
  double pix = 0.0, deg = 0.0;
  if (at == std::string::npos ||
      std::sscanf(report->c_str() + at, "accuracy between targets %lf px %lf deg", &pix, &deg) !=
          2) {
    return std::nullopt;
  }
  return deg;
}

}  // namespace vistrel::journeys
