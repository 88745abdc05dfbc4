// What the calibration journeys share: the person's calibration file, how Ravix's offer to
// calibrate again looks on the screen, and the calibration driver as they run it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "JourneyRavix.h"
#include "ScreenColours.h"

namespace ravix::journeys {

// The person's calibration, in the profile's folder.
inline constexpr const char* kCalibrationFileName = "SondrelCalibration_Default_User.cal";

// The offer's buttons are yellow (255, 213, 74), a colour nothing else of the calibration screen
// has; a patch of at least kOfferButtonPixels is a button the person sees.
inline constexpr int kOfferButtonPixels = 10'000;
inline const eyesim::journey::ColourKind kOfferYellow =
    eyesim::driver::colourBetween(0xf0c332, 0xffe664);

inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The calibration driver: the simulated person looking at each target Ravix's calibration screen
// shows (their look straying at the targets `awayAt`, "x,y" in pixels, by `awayPix` towards the
// screen's middle); its output appended to a file; ended with the object.
class CalibratingLooks {
 public:
  explicit CalibratingLooks(const QString& output, const QStringList& awayAt = {},
                            int awayPix = 300) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(output, QIODevice::Append);
    QStringList arguments{QStringLiteral("--seconds"), QStringLiteral("300")};
    for (const QString& point : awayAt) arguments << QStringLiteral("--look-away-at") << point;
    if (!awayAt.isEmpty())
      arguments << QStringLiteral("--look-away-by") << QString::number(awayPix);
    process_.start(binFolder() + QStringLiteral("/eyesim-calibration-driver"), arguments);
  }
  ~CalibratingLooks() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  CalibratingLooks(const CalibratingLooks&) = delete;
  CalibratingLooks& operator=(const CalibratingLooks&) = delete;

  bool started() { return process_.waitForStarted(10'000); }

 private:
  QProcess process_;
};

}  // namespace ravix::journeys
