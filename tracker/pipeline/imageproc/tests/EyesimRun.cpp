// The image processor over eyesim's frames.
#include "EyesimRun.h"

#include <stdexcept>

namespace vistrel::test {
namespace {

// Copies one eye's truth field by field, both glints included, into the record that the accuracy
// table and the truth files use.
EyeTruthRecord ToEyeRecord(const eyesim::EyeTruth& e) {
  EyeTruthRecord r;
  r.open = e.open;
  r.lidClosure = e.lidClosure;
  r.pupilVisible = e.pupilVisibleFraction;
  r.pupilInFrame = e.pupilInFrame;
  r.pupilXPix = e.pupilCentre.x;
  r.pupilYPix = e.pupilCentre.y;
  r.pupilRadiusPix = e.pupilRadiusPix;
  for (int g = 0; g < 2; ++g) {
    r.glintXPix[g] = e.glints[g].x;
    r.glintYPix[g] = e.glints[g].y;
    r.glintVisible[g] = e.glintVisible[g];
  }
  return r;
}

}  // namespace

FrameTruthRecord ToTruthRecord(const eyesim::FrameTruth& truth) {
  FrameTruthRecord r;
  r.timeMs = truth.timeMs;
  r.imageLeft = ToEyeRecord(truth.eyes[eyesim::kImageLeftEye]);
  r.imageRight = ToEyeRecord(truth.eyes[eyesim::kImageRightEye]);
  return r;
}

EyesimRun::EyesimRun(const std::string& scenarioText, int widthPix, int heightPix) {
  eyesim::ScenarioResult parsed = eyesim::parseScenario(scenarioText, "test");
  // A scenario that does not parse fails the construction with the parser's message.
  if (!parsed.ok()) throw std::invalid_argument(parsed.error);
  scenario_ = *parsed.scenario;
  scenario_.screen = eyesim::Screen{};  // never ask an X server
  camera_.widthPix = widthPix;
  camera_.heightPix = heightPix;
  simulator_ = std::make_unique<eyesim::Simulator>(scenario_, camera_, false);
  // One byte per pixel; the size_t cast comes before the multiplication.
  pixels_.assign(std::size_t(widthPix) * heightPix, 0);
  // processor_ is declared after clock_, frames_ and calibration_, so it is destroyed before the
  // objects it was given.
  processor_ = std::make_unique<CImageProc>(clock_, frames_, calibration_);
  processor_->SetFieldOfView(camera_.fieldOfViewXMm(), camera_.fieldOfViewYMm());
  // A fatal processor error becomes an exception that ends the test.
  processor_->SetFatalHandler([](const ImageProcError& e) { throw std::runtime_error(e.text); });
  processor_->Init(widthPix, heightPix);
}

void EyesimRun::SwitchCamera(int sensorWidthPix, int sensorHeightPix, int binning) {
  camera_.widthPix = sensorWidthPix;
  camera_.heightPix = sensorHeightPix;
  binning_ = binning;
  simulator_ = std::make_unique<eyesim::Simulator>(scenario_, camera_, false);
  // The buffer takes the binned size: a 1280 x 960 sensor binned by 2 gives 640 x 480. The
  // processor is not initialised again.
  pixels_.assign(std::size_t(frameWidthPix()) * frameHeightPix(), 0);
  processor_->SetFieldOfView(camera_.fieldOfViewXMm(), camera_.fieldOfViewYMm());
}

const FrameTruthRecord& EyesimRun::Step(double tMs, bool record) {
  const eyesim::FrameTruth truth = simulator_->render(
      tMs, tMs, frameIndex_++, binning_, eyesim::PixelRect{}, 1.0, pixels_.data(), frameWidthPix());
  // The record's time is overwritten with the requested tMs.
  last_ = ToTruthRecord(truth);
  last_.timeMs = tMs;
  // Scenario time 0 is 1 000 000 ms on the processor's clock. The clock and the frame are set
  // before ProcessFrame, so the processor sees the frame at its own time.
  clock_.SetMs(kClockBaseMs + tMs);
  frames_.SetFrame(PackedImage(pixels_.data(), frameWidthPix(), frameHeightPix()),
                   kClockBaseMs + tMs);
  processor_->ProcessFrame();
  // The table reads the processor's state after this frame.
  if (record) table_.Add(*processor_, last_);
  return last_;
}

void EyesimRun::Run(double startMs, double endMs, double periodMs, bool record) {
  // Half-open range: Run(0, 100, 33.3) steps at 0, 33.3, 66.6 and 99.9, four frames.
  for (double t = startMs; t < endMs; t += periodMs) Step(t, record);
}

}  // namespace vistrel::test
