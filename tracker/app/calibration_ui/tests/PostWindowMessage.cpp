// A small program that posts one window message to a window, as another program on the
// machine would: PostWindowMessage <window id> <message> <wParam> <lParam>. Exit code 0 when
// the server delivered it.
#include <cstdint>
#include <cstdlib>

#include "platform/x11/WindowMessage.h"
#include "platform/x11/X11Display.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  auto word = [&](int i) { return static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 0)); };
  platform::X11Display display;
  const platform::WindowMessage message{word(2), word(3), word(4)};
  return platform::postWindowMessage(display, word(1), message) == platform::X11Result::Ok ? 0 : 1;
}
