// A small X client for the foreground-program tests: it shows one window that announces this
// process (_NET_WM_PID), writes the window's id on a line, and ends when its input closes or
// says "quit". Built under two names so that two clients are two different programs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <iostream>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::cout << "no-display" << std::endl;
    return 1;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 160, 120,
                                            0, 0, WhitePixel(display, DefaultScreen(display)));
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XStoreName(display, window, "foreground client");
  XMapWindow(display, window);
  XSync(display, False);
  std::cout << window << std::endl;
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") {
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
