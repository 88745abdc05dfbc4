// eyesim-view: shows the first simulated camera's live image with its ground truth, at the
// camera's frame rate. The scenario comes from EYESIM_SCENARIO and the camera from
// EYESIM_CAMERAS; the control channel steers the simulated user as for every camera.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "EyesimView.h"
#include "eyesim/CameraCatalog.h"
#include "eyesim/Scenario.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const eyesim::ScenarioResult scenario = eyesim::scenarioFromEnvironment();
  const eyesim::CameraListResult cameras = eyesim::camerasFromEnvironment();
  std::string error = !scenario.ok()  ? scenario.error
                      : !cameras.ok() ? cameras.error
                      : cameras.cameras.empty()
                          ? std::string("no simulated camera (EYESIM_CAMERAS)")
                          : std::string();
  if (!error.empty()) {
    std::fprintf(stderr, "eyesim-view: %s\n", error.c_str());
    QMessageBox::critical(nullptr, QStringLiteral("eyesim"), QString::fromStdString(error));
    return 1;
  }
  const eyesim::SimulatedCamera& camera = cameras.cameras.front();
  auto simulator = std::make_unique<eyesim::Simulator>(*scenario.scenario, camera.model, true);
  EyesimView view(std::move(simulator), 1000.0 / camera.fullFrameRate);
  view.show();
  return app.exec();
}
