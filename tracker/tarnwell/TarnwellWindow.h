// Tarnwell's full-screen target window: a grey screen on which the calibration target glides
// from where it was to the next target position while it shrinks to its resting size, so the
// eye follows it there; it then rests on the screen for kRestMs, the time an eye needs to land
// and settle on it, before the tracker samples it. The calibration itself runs on another thread
// (TarnwellCalibration).
//
// Threads: user-interface thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace tarnwell {

class TarnwellWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlideMs = 700;
  static constexpr double kStartRadiusPix = 60.0;
  static constexpr double kRestRadiusPix = 16.0;
  static constexpr int kRestMs = 600;

  TarnwellWindow();

  // Glides the target to `screenPoint` and calls `arrived` once it has been on the screen at
  // rest there for kRestMs.
  void GlideTo(QPoint screenPoint, std::function<void()> arrived);
  // Turns the resting target's centre green while the tracker samples it.
  void SetSampling(bool sampling);
  // Shows `text` in the middle of the screen in place of the target.
  void ShowMessage(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  void cancelled();

 private:
  QVariantAnimation glide_;
  QMetaObject::Connection arrival_;
  QPointF from_;
  QPointF to_;
  QPointF at_;
  double radiusPix_ = kRestRadiusPix;
  bool shown_ = false;
  bool sampling_ = false;
  QString message_;
};

}  // namespace tarnwell
