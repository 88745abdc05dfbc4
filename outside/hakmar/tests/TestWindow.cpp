// A test window that records the input it receives.
#include "TestWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace hakmar {

// Opens a display connection of the window's own and throws when there is none. Unmanaged windows
// get override_redirect, so no window manager moves or decorates them.
TestWindow::TestWindow(int xPix, int yPix, int widthPix, int heightPix, bool managed)
    : display_(XOpenDisplay(nullptr)), x_(xPix), y_(yPix) {
  if (display_ == nullptr) throw std::runtime_error("no X display");
  XSetWindowAttributes attributes{};
  attributes.override_redirect = managed ? False : True;
  attributes.background_pixel = WhitePixel(display_, DefaultScreen(display_));
  // StructureNotifyMask is what delivers the MapNotify the loop below waits for; without it that
  // loop would never end.
  attributes.event_mask =
      ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), xPix, yPix, widthPix, heightPix, 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  if (managed) {
    // Asks the window manager for no decoration, so the window's own origin stays where asked.
    const long hints[5] = {2, 0, 0, 0, 0};
    const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display_, window_, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XSizeHints size{};
    // Marks the position as asked for, so the window manager keeps xPix, yPix rather than placing
    // the window itself.
    size.flags = USPosition | PPosition;
    size.x = xPix;
    size.y = yPix;
    XSetWMNormalHints(display_, window_, &size);
    // Above the windows of other tests that run meanwhile, which would take the clicks.
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom above = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display_, window_, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
  }
  XMapRaised(display_, window_);
  // Waits for the map.
  for (XEvent event;;) {
    XNextEvent(display_, &event);
    if (event.type == MapNotify && event.xmap.window == window_) break;
  }
  // A window manager may still place a managed window on mapping, so the window is moved to the
  // asked position once it is mapped.
  if (managed) XMoveWindow(display_, window_, xPix, yPix);
  // XSync waits until the server has handled every request, so the window stands in place before
  // the test sends any input.
  XSync(display_, False);
}

TestWindow::~TestWindow() {
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

void TestWindow::raise() {
  XRaiseWindow(display_, window_);
  XSync(display_, False);
}

bool TestWindow::focus() {
  // Tries 20 times, 50 ms apart (about one second in all), raising the window each time and asking
  // the server where the focus really is rather than trusting XSetInputFocus.
  for (int attempt = 0; attempt < 20; ++attempt) {
    XRaiseWindow(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    if (focused == window_) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void TestWindow::claimForThisProcess() {
  // Format-32 properties take an array of long in Xlib, so the process id is held as a long.
  const long pid = getpid();
  XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XSync(display_, False);
}

void TestWindow::takeNoInput() {
  // A ShapeSet with zero rectangles makes the input region empty.
  XShapeCombineRectangles(display_, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XSync(display_, False);
}

std::vector<ReceivedInput> TestWindow::waitForInput(std::size_t count,
                                                    std::chrono::milliseconds timeout) {
  std::vector<ReceivedInput> received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polls every 5 ms until count items arrived or the time-out passed. On time-out it returns what
  // came, possibly nothing. Each pass reads every pending event, so more than count items can be
  // returned.
  while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ButtonPress || event.type == ButtonRelease) {
        // Button events carry keysym 0; events other than buttons and keys are read and dropped.
        received.push_back({event.type, event.xbutton.button, event.xbutton.x, event.xbutton.y, 0});
      } else if (event.type == KeyPress || event.type == KeyRelease) {
        received.push_back({event.type, event.xkey.keycode, event.xkey.x, event.xkey.y,
                            XLookupKeysym(&event.xkey, 0)});
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return received;
}

OtherClient::OtherClient() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display");
}

OtherClient::~OtherClient() { XCloseDisplay(display_); }

void OtherClient::typeChord(const std::vector<KeySym>& keys) {
  for (KeySym key : keys) {
    // CurrentTime sends each event at once, with no delay between presses; the XSync below waits
    // until the server has handled them all.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
  }
  XSync(display_, False);
}

void OtherClient::clickButton(unsigned button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

namespace {
// Set by recordError while grabKey's XSync runs; it is shared by every OtherClient in the process.
int grabError = 0;
int recordError(Display*, XErrorEvent* event) {
  grabError = event->error_code;
  return 0;
}
}  // namespace

bool OtherClient::grabKey(KeySym key, unsigned modifiers) {
  grabError = 0;
  // The handler is put in place only around the grab. The XSync makes any error of the grab arrive
  // while it is installed, so an error such as a grab already held by another client shows in
  // grabError instead of ending the program.
  XErrorHandler previous = XSetErrorHandler(&recordError);
  XGrabKey(display_, XKeysymToKeycode(display_, key), modifiers, DefaultRootWindow(display_), False,
           GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  XSetErrorHandler(previous);
  return grabError == 0;
}

std::pair<int, int> OtherClient::cursor() {
  Window root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  int wx = 0;
  int wy = 0;
  unsigned mask = 0;
  // Reads the pointer's position relative to the root window, that is, in screen pixels.
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
  return {x, y};
}

}  // namespace hakmar
