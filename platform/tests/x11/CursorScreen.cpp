// A private Xvfb with its framebuffer in a file, for tests that must see the cursor.
#include "CursorScreen.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/XWDFile.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
// clang-format on
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ChildExit.h"

namespace platform::x11test {
namespace {

// Side of the square read around the pointer, which sits at its centre: with the pointer at (100,
// 100) the square starts at (76, 76).
constexpr int kSquareSide = 48;
// A window repainting under the pointer can pass for a cursor in one reading, never in three.
constexpr int kSteadyReadings = 3;

using Clock = std::chrono::steady_clock;

// Reads Xvfb's display number from the pipe it was given (-displayfd); empty after 20 s.
std::string readDisplayNumber(int fd) {
  // Polls 100 ms at a time so the 20 s deadline is checked even while Xvfb writes nothing; it
  // reads one byte at a time so nothing past the newline is consumed. End of file (every write end
  // closed, as when Xvfb exits) or a read error returns empty at once.
  std::string number;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    pollfd descriptor{fd, POLLIN, 0};
    if (poll(&descriptor, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) return {};
    if (c == '\n') return number;
    number.push_back(c);
  }
  return {};
}

// The parent gets the child's pid, or -1 when fork fails; the child never returns from here. If
// exec fails, it ends with _exit(127), which runs none of the parent's exit handlers.
pid_t startWithOutputDropped(const std::vector<std::string>& command, const std::string& display,
                             int keepFd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The pipe was made with O_CLOEXEC; clearing that flag on `keepFd` alone lets that one
  // descriptor reach Xvfb through exec.
  if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, STDIN_FILENO);
  dup2(devNull, STDOUT_FILENO);
  dup2(devNull, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// A window manager counts as running once the root carries _NET_SUPPORTING_WM_CHECK holding one
// window; the property is not checked on that window itself.
bool windowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

// Each failure returns early and leaves name_ empty, but anything already started (folder, server
// pid, window manager pid) is recorded first, so the destructor still cleans it up.
CursorScreen::CursorScreen(int widthPix, int heightPix, bool windowManager) {
  char folder[] = "/tmp/cursor-screen-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  framebufferFolder_ = folder;
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  const std::string screen = std::to_string(widthPix) + "x" + std::to_string(heightPix) + "x24";
  // -br: a black root; -noreset: the root cursor stays when its client goes; no GLX, as in
  // PrivateXServer.cpp.
  serverPid_ = startWithOutputDropped(
      {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-fbdir",
       framebufferFolder_, "-br", "-noreset", "-nolisten", "tcp", "-extension", "GLX"},
      {}, ready[1]);
  // Dropping the parent's copy of the write end leaves Xvfb holding the only one, so
  // readDisplayNumber sees end of file if Xvfb dies instead of waiting the full 20 s.
  close(ready[1]);
  const std::string number = serverPid_ > 0 ? readDisplayNumber(ready[0]) : std::string();
  close(ready[0]);
  if (number.empty()) return;
  const std::string name = ":" + number;
  display_ = XOpenDisplay(name.c_str());
  if (display_ == nullptr) return;
  // The server's own root cursor is invisible; a person's desktop shows an arrow.
  XDefineCursor(display_, DefaultRootWindow(display_), XCreateFontCursor(display_, XC_left_ptr));
  XSync(display_, False);
  if (windowManager) {
    // Polls every 50 ms for up to 20 s; on time-out, name_ stays empty while windowManagerPid_ is
    // already set, so the destructor still ends openbox.
    windowManagerPid_ = startWithOutputDropped({"openbox", "--sm-disable"}, name, -1);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!windowManagerRuns(display_)) {
      if (Clock::now() > deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  name_ = name;
}

// Closes the connection first, then ends the window manager before the server, each with SIGTERM
// and up to 10 s of waiting; then removes the framebuffer folder, ignoring errors.
CursorScreen::~CursorScreen() {
  if (display_ != nullptr) XCloseDisplay(display_);
  for (const pid_t pid : {windowManagerPid_, serverPid_}) {
    if (pid <= 0) continue;
    kill(pid, SIGTERM);
    platform::testing::waitForChildExit(pid, std::chrono::seconds(10));
  }
  if (!framebufferFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(framebufferFolder_, ignored);
  }
}

bool CursorScreen::movePointerTo(int xPix, int yPix) {
  if (name_.empty()) return false;
  XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, xPix, yPix);
  XSync(display_, False);
  return true;
}

// Clamped to the screen: on 320 x 240 with the pointer at (300, 230), x = 276, width = min(48, 44)
// = 44, y = 206, height = min(48, 34) = 34. Near the top-left corner the square starts at 0 and is
// no longer centred.
std::optional<CursorScreen::Square> CursorScreen::squareAroundPointer() {
  if (name_.empty()) return std::nullopt;
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX,
                     &windowY, &mask)) {
    return std::nullopt;
  }
  const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  Square square;
  square.x = std::max(0, x - kSquareSide / 2);
  square.y = std::max(0, y - kSquareSide / 2);
  square.width = std::min(kSquareSide, screenWidth - square.x);
  square.height = std::min(kSquareSide, screenHeight - square.y);
  return square;
}

// The framebuffer file is in XWD format with big-endian header fields, hence ntohl, and only 32
// bits per pixel is accepted. Pixel data starts after the header and its colour entries, and row r
// of the square lies at start + (y + r) * bytes_per_line + x * 4. Any short read gives empty.
std::optional<std::vector<std::uint32_t>> CursorScreen::framebufferPixels(const Square& square) {
  const int fd = open((framebufferFolder_ + "/Xvfb_screen0").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  XWDFileHeader header{};
  std::optional<std::vector<std::uint32_t>> pixels;
  if (pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
      ntohl(header.bits_per_pixel) == 32) {
    const off_t start = static_cast<off_t>(ntohl(header.header_size)) +
                        static_cast<off_t>(ntohl(header.ncolors)) * sz_XWDColor;
    const off_t lineBytes = ntohl(header.bytes_per_line);
    std::vector<std::uint32_t> read(static_cast<size_t>(square.width) * square.height);
    bool complete = true;
    for (int row = 0; row < square.height && complete; ++row) {
      const off_t at = start + (square.y + row) * lineBytes + square.x * 4;
      const ssize_t bytes = static_cast<ssize_t>(square.width) * 4;
      complete = pread(fd, &read[static_cast<size_t>(row) * square.width], bytes, at) == bytes;
    }
    if (complete) {
      // Dropping the top byte makes these pixels comparable with contentPixels and keeps
      // kNotCursor (0xff000000) apart from any real pixel.
      for (std::uint32_t& pixel : read) pixel &= 0xffffff;
      pixels = std::move(read);
    }
  }
  close(fd);
  return pixels;
}

// Fills the pixels in the same row-major order as framebufferPixels, so the two vectors compare
// index by index.
std::optional<std::vector<std::uint32_t>> CursorScreen::contentPixels(const Square& square) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), square.x, square.y,
                            static_cast<unsigned>(square.width),
                            static_cast<unsigned>(square.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(square.width) * square.height);
  for (int row = 0; row < square.height; ++row) {
    for (int column = 0; column < square.width; ++column) {
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0xffffff);
    }
  }
  XDestroyImage(image);
  return pixels;
}

// Retries only while the two readings are equal, which means the cursor was off the framebuffer at
// that moment. An unreadable screen returns empty at once without retrying. Pixels that match the
// content become kNotCursor, so only the cursor's own pixels keep their colour.
std::optional<std::vector<std::uint32_t>> CursorScreen::drawnCursor(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const auto square = squareAroundPointer();
    if (!square) return std::nullopt;
    auto seen = framebufferPixels(*square);
    const auto content = contentPixels(*square);
    if (!seen || !content) return std::nullopt;
    if (*seen != *content) {
      for (size_t i = 0; i < seen->size(); ++i) {
        if ((*seen)[i] == (*content)[i]) (*seen)[i] = kNotCursor;
      }
      return seen;
    }
    if (Clock::now() > deadline) return std::nullopt;
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::optional<bool> CursorScreen::cursorDrawn() {
  const auto square = squareAroundPointer();
  if (!square) return std::nullopt;
  // Reading the content takes the cursor off the framebuffer for a moment, and the server draws
  // it again once idle: the framebuffer is read before and after, and either shows a cursor.
  const auto seenBefore = framebufferPixels(*square);
  const auto content = contentPixels(*square);
  XSync(display_, False);
  const auto seenAfter = framebufferPixels(*square);
  if (!seenBefore || !content || !seenAfter) return std::nullopt;
  // A difference in either reading counts as drawn, since the cursor may be absent in one of them
  // only because XGetImage took it off.
  return *seenBefore != *content || *seenAfter != *content;
}

bool CursorScreen::waitForCursorDrawn(bool drawn, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The deadline is checked only while the streak is 0, so a streak already begun may run past it.
  // With timeoutMs 0, exactly three readings decide.
  int streak = 0;
  while (true) {
    // An unreadable screen gives an empty optional, which never equals `drawn`, so it resets the
    // streak.
    streak = cursorDrawn() == drawn ? streak + 1 : 0;
    if (streak == kSteadyReadings) return true;
    if (streak == 0 && Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace platform::x11test
