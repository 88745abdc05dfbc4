// What the calibration journeys share: the calibration driver as a person whose look strays at
// given targets, the colour of the calibration screen's offer and trial buttons as the person
// sees them, and the calibration file Ravix saves in the profile's folder.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "GazeJourney.h"
#include "ScreenColours.h"

namespace ravix::journeys {

inline constexpr const char* kSavedCalibrationName = "SondrelCalibration_Default_User.cal";
// How far the person's look strays at the targets it strays at.
inline constexpr int kStrayPix = 300;
// The offer's buttons and the trial's target are yellow (255, 213, 74), a colour nothing else of
// the calibration screen has; a patch of at least this many pixels is a button the person sees.
inline constexpr int kOfferButtonPixels = 10'000;
inline const eyesim::journey::ColourKind kOfferYellow =
    eyesim::driver::colourBetween(0xf0c332, 0xffe664);

inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline TargetSpot centreOf(const PixelRect& r) {
  return {r.xPix + r.widthPix / 2.0, r.yPix + r.heightPix / 2.0};
}

// Where the nine targets' top right and bottom left stand (10 % and 90 % of the screen), as the
// calibration driver's --look-away-at takes them.
inline QStringList topRightAndBottomLeft(int width, int height) {
  return {QStringLiteral("%1,%2").arg(0.9 * width).arg(0.1 * height),
          QStringLiteral("%1,%2").arg(0.1 * width).arg(0.9 * height)};
}

// The calibration driver: the simulated person looking at each target Ravix shows, their look
// straying kStrayPix at the targets `awayAt`; its output appended to `output`; ended with the
// object.
class CalibratingLooks {
 public:
  CalibratingLooks(const QString& output, const QStringList& awayAt) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(output, QIODevice::Append);
    QStringList arguments{QStringLiteral("--seconds"), QStringLiteral("300")};
    for (const QString& point : awayAt) {
      arguments << QStringLiteral("--look-away-at") << point;
    }
    arguments << QStringLiteral("--look-away-by") << QString::number(kStrayPix);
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
