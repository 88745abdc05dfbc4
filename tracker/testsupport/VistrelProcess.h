// Vistrel as a separate process for end-to-end tests: a data folder prepared for the simulated
// camera, the program started until its main window is on the screen, and ended in order by the
// remote end message. BIN_DIR names the folder of the built programs; the caller's environment
// (data folder, shared-block prefix, simulated devices) is what Vistrel inherits.
#pragma once

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel::test {

// Polls every 100 ms until done or the limit has passed; done's last answer.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// Writes the start-up file for user Ann on the simulated Dragonfly camera (16 mm lens, 55 cm),
// with the extra arguments of vistrel-prepare-data; true when it succeeded.
inline bool PrepareSimulatedCameraData(const QStringList& extra = {}) {
  QStringList arguments{"--user",    "Ann", "--camera",      "Dragonfly2 DR2-13S2M",
                        "--lens-mm", "16",  "--distance-cm", "55"};
  arguments += extra;
  return RunProgram(QString::fromStdString(std::string(BIN_DIR) + "/vistrel-prepare-data"),
                    arguments) == 0;
}

// Starts Vistrel and waits for its main window; kNoWindow when it did not appear in 30 s.
inline platform::WindowId StartVistrel(QProcess& vistrel, platform::X11Display& display) {
  vistrel.start(QString::fromStdString(std::string(BIN_DIR) + "/Vistrel"), {});
  if (!vistrel.waitForStarted(10000)) return platform::kNoWindow;
  platform::WindowId window = platform::kNoWindow;
  PollUntil(
      [&] {
        window = platform::findTopLevelWindowByTitle(display, "Vistrel");
        return window != platform::kNoWindow;
      },
      std::chrono::seconds(30));
  return window;
}

// Ends Vistrel by the remote end message; true when it ended within 30 s (else it is killed).
inline bool EndVistrel(QProcess& vistrel, platform::X11Display& display,
                       platform::WindowId window) {
  platform::postWindowMessage(display, window, {platform::kAppMessageBase + 9, 0, 0});
  const bool ended = vistrel.waitForFinished(30000);
  if (!ended) {
    vistrel.kill();
    vistrel.waitForFinished(5000);
  }
  return ended;
}

}  // namespace vistrel::test
