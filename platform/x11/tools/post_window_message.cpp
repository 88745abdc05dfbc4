// post-window-message: sends one window message {message, wParam, lParam} to the top-level window
// with the given title, as another program of the desktop would (used by the demo to send the
// tracker its remote-control messages). It waits up to --wait seconds for the window to appear.
//
// Usage: post-window-message [--wait S] <title> <message> [wParam [lParam]]
// Numbers may be decimal or 0x-prefixed hexadecimal. Exit code 0 when the message was posted,
// 1 when no display or no such window, 2 for a bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace {

bool parseWord(const char* text, std::uint32_t& value) {
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 0);
  if (end == text || *end != '\0' || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<std::uint32_t>(parsed);
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: post-window-message [--wait S] <title> <message> [wParam [lParam]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  double waitSeconds = 0.0;
  if (argc > 2 && std::string(argv[1]) == "--wait") {
    waitSeconds = std::atof(argv[2]);
    first = 3;
  }
  if (argc - first < 2 || argc - first > 4) return usage();
  platform::WindowMessage message{};
  if (!parseWord(argv[first + 1], message.message)) return usage();
  if (argc - first > 2 && !parseWord(argv[first + 2], message.wParam)) return usage();
  if (argc - first > 3 && !parseWord(argv[first + 3], message.lParam)) return usage();

  platform::X11Display display;
  if (!display.isOpen()) {
    std::fprintf(stderr, "post-window-message: no display\n");
    return 1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  platform::WindowId window = platform::findTopLevelWindowByTitle(display, argv[first]);
  while (window == platform::kNoWindow && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = platform::findTopLevelWindowByTitle(display, argv[first]);
  }
  if (window == platform::kNoWindow) {
    std::fprintf(stderr, "post-window-message: no window titled \"%s\"\n", argv[first]);
    return 1;
  }
  return platform::postWindowMessage(display, window, message) == platform::X11Result::Ok ? 0 : 1;
}
