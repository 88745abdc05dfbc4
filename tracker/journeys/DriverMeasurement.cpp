// The calibration driver's measurements, each run as a process of its own.
#include "DriverMeasurement.h"

#include <QProcess>
#include <cstdio>

#include "JourneyVistrel.h"
#include "SimulatedUserPriority.h"

namespace vistrel::journeys {
namespace {

// What the driver printed with `arguments`, or nothing (with `report` saying why) when it did not
// end within `limitMs`.
std::optional<std::string> runDriver(const QStringList& arguments, int limitMs,
                                     std::string* report) {
  QProcess driver;
  driver.setProcessChannelMode(QProcess::MergedChannels);
  driver.start(binFolder() + QStringLiteral("/eyesim-calibration-driver"), arguments);
  // The person's eyes and their sight of the cursor do not slow down on a busy machine.
  if (driver.waitForStarted(10'000)) test::FavourTheSimulatedUser(driver);
  if (!driver.waitForFinished(limitMs)) {
    driver.kill();
    driver.waitForFinished(5000);
    *report = "the driver's measurement (" + arguments.join(' ').toStdString() +
              ") did not end within " + std::to_string(limitMs / 1000) + " s";
    return std::nullopt;
  }
  *report = driver.readAll().toStdString();
  return *report;
}

// The degrees of the line "<what> <px> px <deg> deg" in `text`, if it has one.
std::optional<double> degreesOf(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what + " ");
  double pix = 0.0, deg = 0.0;
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at + what.size(), " %lf px %lf deg", &pix, &deg) != 2) {
    return std::nullopt;
  }
  return deg;
}

}  // namespace

std::optional<BetweenTargets> measureBetween(std::string* report) {
  const auto printed = runDriver({QStringLiteral("--measure-between")}, 120'000, report);
  if (!printed) return std::nullopt;
  const auto mean = degreesOf(*printed, "accuracy between targets");
  const auto median = degreesOf(*printed, "median between targets");
  const auto worst = degreesOf(*printed, "worst between targets");
  if (!mean || !median || !worst) return std::nullopt;
  return BetweenTargets{*mean, *median, *worst};
}

std::optional<double> measureBetweenTargets(std::string* report) {
  const auto between = measureBetween(report);
  if (!between) return std::nullopt;
  return between->meanDeg;
}

std::optional<double> measureSlowestReach(int looks, std::string* report) {
  const auto printed = runDriver({QStringLiteral("--reach"), QString::number(looks)},
                                 90'000 + 6'000 * looks, report);
  if (!printed) return std::nullopt;
  const std::size_t at = printed->find("slowest reach ");
  double ms = 0.0;
  if (at == std::string::npos || printed->find("(and some never)") != std::string::npos ||
      std::sscanf(printed->c_str() + at, "slowest reach %lf ms filming", &ms) != 1) {
    return std::nullopt;
  }
  return ms;
}

}  // namespace vistrel::journeys
