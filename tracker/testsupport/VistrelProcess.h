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
#include <vector>

#include "PollUntil.h"
#include "ProgramRun.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel::test {

using ::platform::testing::pollUntil;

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
  pollUntil(
      [&] {
        window = platform::findTopLevelWindowByTitle(display, "Vistrel");
        return window != platform::kNoWindow;
      },
      std::chrono::seconds(30));
  return window;
}

// The viewable top-level windows of the size.
inline std::vector<platform::WindowId> ViewableWindowsOfSize(platform::X11Display& display,
                                                             int widthPix, int heightPix) {
  std::vector<platform::WindowId> found;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable && placement->size.widthPix == widthPix &&
        placement->size.heightPix == heightPix) {
      found.push_back(window);
    }
  }
  return found;
}

// Waits until Vistrel has handled the remote messages posted to its main window so far: they are
// handled in order, so once the third zoom box (200 x 150, shown only by remote messages) that a
// later message shows is on the screen, the earlier ones were handled; it is hidden again. True
// when it came within 15 s.
inline bool AwaitRemoteMessagesHandled(platform::X11Display& display, platform::WindowId window) {
  const auto post = [&](std::uint32_t n) {
    return platform::postWindowMessage(display, window, {platform::kAppMessageBase + n, 0, 0}) ==
           platform::X11Result::Ok;
  };
  if (!post(16)) return false;
  const bool shown = pollUntil([&] { return !ViewableWindowsOfSize(display, 200, 150).empty(); },
                               std::chrono::seconds(15));
  return post(17) && shown;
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
