// The live view of the simulated eye: a window that shows what the default camera films, at the
// camera's frame rate and scaled to fit, with the ground truth drawn over it (pupil outlines,
// glint crosses, where the user looks). Stands in for the tracker until it exists.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "eyesim/FrameTruth.h"
#include "eyesim/Simulator.h"

class EyesimView : public QWidget {
  Q_OBJECT

 public:
  // The view owns the simulator; frames come every framePeriodMs.
  EyesimView(std::unique_ptr<eyesim::Simulator> simulator, double framePeriodMs,
             QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void renderNextFrame();

 private:
  std::unique_ptr<eyesim::Simulator> simulator_;
  QTimer timer_;
  QElapsedTimer clock_;
  QImage image_;
  eyesim::FrameTruth truth_;
  std::uint64_t frameIndex_ = 0;
};
