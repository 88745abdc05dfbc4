// Plain Xlib windows, server grabs and polling for the X11 platform tests.
#include "TestWindow.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace platform::x11test {
namespace {

// Reads the root window's _NET_SUPPORTED list and reports whether the feature's atom is in it.
// When the property is missing or is not of type ATOM, count stays 0 and the answer is false.
bool windowManagerSupports(Display* display, const char* feature) {
  const Atom wanted = XInternAtom(display, feature, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Offset and length are counted in 32-bit units, so at most the first 4096 atoms are fetched and
  // searched.
  XGetWindowProperty(display, DefaultRootWindow(display),
                     XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                     &format, &count, &after, &data);
  bool found = false;
  for (unsigned long i = 0; i < count && !found; ++i) {
    // Xlib returns format-32 property data as an array of C longs, which is the size of Atom, so
    // the bytes can be indexed as atoms.
    found = reinterpret_cast<Atom*>(data)[i] == wanted;
  }
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

// A parent of None means the root window. Only a window made on the root waits for the window
// manager, because only top-level windows are managed.
TestWindow::TestWindow(Display* display, Window parent) : display_(display) {
  if (parent == None) parent = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  // nextEvent only finds event types chosen here. A test waiting for a type outside this mask
  // times out.
  attributes.event_mask = StructureNotifyMask | ExposureMask | ButtonPressMask | ButtonReleaseMask |
                          KeyPressMask | KeyReleaseMask | PropertyChangeMask | FocusChangeMask;
  attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
  window_ = XCreateWindow(display, parent, 100, 100, 200, 150, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWEventMask | CWBackPixel, &attributes);
  // The sync makes the window exist at the server before the window manager is asked about it, and
  // before the constructor returns.
  XSync(display, False);
  if (parent == DefaultRootWindow(display)) waitForWindowManager();
}

void TestWindow::waitForWindowManager() {
  // The X server hands a new client the window ids of a client that has just gone, and the
  // window manager may still be cleaning up after that client's windows (deleting their
  // _NET_WM_STATE, reparenting them). A request it answers on this window shows that it has
  // caught up: it handles its events in order.
  if (!windowManagerSupports(display_, "_NET_REQUEST_FRAME_EXTENTS")) return;
  // The client message has format 32 and zeroed data. It is sent to the root with the substructure
  // masks so that a client holding SubstructureRedirect on the root receives it.
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window_;
  request.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XSync(display_, False);
  const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
  // Polls in 100 ms steps for up to 10 s and returns silently on time-out. PropertyNotify events
  // for other atoms are taken off the queue and dropped, so a later nextEvent cannot see them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    auto event = nextEvent(PropertyNotify, std::chrono::milliseconds(100));
    if (event && event->xproperty.atom == extents) return;
  }
}

TestWindow::~TestWindow() { destroy(); }

// Repeated calls are harmless: window_ is None after the first call, and the destructor calls this
// too.
void TestWindow::destroy() {
  if (window_ == None) return;
  XDestroyWindow(display_, window_);
  XSync(display_, False);
  window_ = None;
}

// Each setter syncs so that the property is on the server when it returns, where other connections
// can read it.
void TestWindow::setText(const char* property, const char* type, const std::string& bytes) {
  XChangeProperty(display_, window_, XInternAtom(display_, property, False),
                  XInternAtom(display_, type, False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  XSync(display_, False);
}

void TestWindow::setAtoms(const char* property, const std::vector<std::string>& atomNames) {
  std::vector<Atom> atoms;
  for (const auto& name : atomNames) atoms.push_back(XInternAtom(display_, name.c_str(), False));
  XChangeProperty(display_, window_, XInternAtom(display_, property, False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
  XSync(display_, False);
}

// Format-32 data is passed as unsigned long, as Xlib expects, with a count of one item.
void TestWindow::setCardinal(const char* property, unsigned long value) {
  XChangeProperty(display_, window_, XInternAtom(display_, property, False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(display_, False);
}

// The first Expose shows that the window is viewable, even when a window manager framed it first.
// The result is false after 10 s.
bool TestWindow::mapAndWait() {
  XMapWindow(display_, window_);
  XSync(display_, False);
  return nextEvent(Expose, std::chrono::seconds(10)).has_value();
}

// XCheckTypedWindowEvent takes only a matching event for this window and leaves all other events
// queued. Between checks it polls the connection for at most 50 ms. For example, with 120 ms left
// it waits 50, 50 and then 20 ms.
std::optional<XEvent> TestWindow::nextEvent(int type, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  XEvent event;
  while (true) {
    if (XCheckTypedWindowEvent(display_, window_, type, &event)) return event;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than 1 ms left truncates to 0 and counts as expired.
    if (left.count() <= 0) return std::nullopt;
    pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(std::min<long>(left.count(), 50)));
  }
}

// Both syncs make the grab and the ungrab take effect at the server before the constructor or
// destructor returns.
ServerGrab::ServerGrab(Display* display) : display_(display) {
  XGrabServer(display_);
  XSync(display_, False);
}

ServerGrab::~ServerGrab() {
  XUngrabServer(display_);
  XSync(display_, False);
}

// The process id keeps titles apart between processes, and the atomic counter keeps them apart
// between calls in one process, even across threads. For example, pid 1234 gives titles ending
// "1234-0", then "1234-1".
std::string uniqueTitle(const std::string& label) {
  static std::atomic<int> counter{0};
  return "morvane test " + label + " " + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace platform::x11test
