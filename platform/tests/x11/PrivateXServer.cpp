// Starts and stops a private Xvfb for a test.
#include "PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ChildExit.h"
#include "platform/x11/X11Display.h"

// After the standard headers: Xlib's macros would break them.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform::x11test {

// As long as the test displays of tools/with-x11 get: on a busy machine Xvfb takes seconds.
constexpr auto kStartLimit = std::chrono::seconds(30);

PrivateXServer::PrivateXServer(int widthPix, int heightPix) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    failure_ = "no pipe for Xvfb's display number";
    return;
  }
  const std::string screen = std::to_string(widthPix) + "x" + std::to_string(heightPix) + "x24";
  const std::string readyFd = std::to_string(ready[1]);
  pid_ = fork();
  if (pid_ == 0) {
    // Xvfb writes its display number to the descriptor once it accepts connections.
    fcntl(ready[1], F_SETFD, 0);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Without GLX (-extension GLX), which nothing here uses: its software renderer pins the
    // server to each of the machine's cores in turn as it starts, and on a busy machine a core's
    // turn can take seconds.
    execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", "-extension", "GLX", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  if (pid_ < 0) {
    failure_ = "Xvfb could not be started (fork failed)";
    close(ready[0]);
    return;
  }
  std::string number;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd descriptor{ready[0], POLLIN, 0};
    if (poll(&descriptor, 1, 100) <= 0) continue;
    char c = 0;
    if (read(ready[0], &c, 1) != 1) {
      ended = true;
      break;
    }
    if (c == '\n') {
      name_ = ":" + number;
      break;
    }
    number.push_back(c);
  }
  close(ready[0]);
  if (!name_.empty()) return;
  if (!ended) {
    failure_ = "Xvfb gave no display number within " + std::to_string(kStartLimit.count()) + " s";
    return;
  }
  // It closed the descriptor without a number: it ended, or is ending.
  const std::optional<int> status =
      platform::testing::waitForChildExit(pid_, std::chrono::seconds(5));
  pid_ = -1;
  if (!status) {
    failure_ = "Xvfb closed its display-number descriptor and did not end";
  } else if (WIFEXITED(*status)) {
    failure_ = WEXITSTATUS(*status) == 127
                   ? std::string("Xvfb could not be run (is it installed?)")
                   : "Xvfb ended with exit code " + std::to_string(WEXITSTATUS(*status)) +
                         " before it took connections";
  } else {
    failure_ =
        "Xvfb ended by signal " + std::to_string(WTERMSIG(*status)) + " before it took connections";
  }
}

PrivateXServer::~PrivateXServer() { end(); }

bool PrivateXServer::end() {
  if (pid_ <= 0) return false;
  kill(pid_, SIGTERM);
  const bool ended =
      platform::testing::waitForChildExit(pid_, std::chrono::seconds(10)).has_value();
  pid_ = -1;
  return ended;
}

bool PrivateXServer::resize(int widthPix, int heightPix) const {
  X11Display display(name_);
  if (!display.isOpen()) return false;
  Display* d = display.native();
  const Window root = DefaultRootWindow(d);
  XRRScreenResources* resources = XRRGetScreenResources(d, root);
  if (resources == nullptr) return false;
  // The server's output is switched off first: a screen may not shrink below a lit output.
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRSetCrtcConfig(d, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0,
                     nullptr, 0);
  }
  XRRFreeScreenResources(resources);
  XRRSetScreenSize(d, root, widthPix, heightPix, widthPix / 4, heightPix / 4);
  XSync(d, False);
  return display.screenSize() == PixelSize{widthPix, heightPix};
}

}  // namespace platform::x11test
