// eyesim-recording-client: the X program a gaze journey uses, as a person's own program. It shows
// one ordinary top-level window (managed, decorated and focused by the window manager like any
// other) and writes, one line each, everything the person's actions make it receive, so a journey
// can check that a key stroke, a click, a drag, a scroll or a window command reached it.
//
// Command line:
//   eyesim-recording-client --record <file> [--title <text>] [--geometry <W>x<H>+<X>+<Y>]
//                           [--text-lines <n>] [--square <x>,<y>,<side>]...
//     --record      the file the lines go to (written anew; each line flushed as it is written)
//     --title       the window's title (default "eyesim recording client")
//     --geometry    the window's size and place on the screen (default 640x480+320+260)
//     --text-lines  a long text of n numbered lines (default 500); the wheel (buttons 4 and 5)
//                   moves it by 3 lines, the buttons 6 and 7 by 3 columns, and the keys Up,
//                   Down, Page_Up and Page_Down by 1 line and a page
//     --square      a small red target at x, y (the window's own pixels) of side pixels; may be
//                   given several times
//
// Each line: the time (CLOCK_MONOTONIC, milliseconds), the kind, and key=value fields:
//   ready window=<id> x= y= width= height=     the window was first drawn (some of it can be
//                                              seen); its inside's place on the screen
//   configure x= y= width= height=             the window's place on the screen changed
//   map window=<id> | unmap                    the window was mapped or unmapped
//   focus-in mode= detail= | focus-out mode= detail=
//   key-press keysym=<name> keycode= state=    also key-release
//   button-press button= x= y= root-x= root-y= state= square=<index or -1>   also button-release
//   motion x= y= root-x= root-y= state=        only while a mouse button is held
//   state atoms=<comma-separated _NET_WM_STATE atoms, or "none">
//   first-line line=<n>                        the text's first visible line (1 = the top)
//   first-column column=<n>
//   close-request                              the window manager asked it to close; it ends
//   screen-press button= root-x= root-y=       a mouse button went down anywhere on the display
//                                              (on any program's window, or none), where the
//                                              pointer then was: clicks that missed the window
//                                              (X Input 2's raw events; none without it)
// It ends on SIGTERM or SIGINT, or once its window is closed. Exit code 2 for a bad command line
// or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t endRequested = 0;
void requestEnd(int) { endRequested = 1; }

struct Square {
  int x = 0;
  int y = 0;
  int side = 0;
  bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + side && py < y + side;
  }
};

struct Options {
  std::string recordPath;
  std::string title = "eyesim recording client";
  int width = 640;
  int height = 480;
  int x = 320;
  int y = 260;
  int textLines = 500;
  std::vector<Square> squares;
};

constexpr int kWheelLines = 3;
constexpr int kWheelColumns = 3;

double nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class Recorder {
 public:
  explicit Recorder(std::FILE* file) : file_(file) {}
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    std::fprintf(file_, "%.1f ", nowMs());
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file_, format, arguments);
    va_end(arguments);
    std::fputc('\n', file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--record") {
      options.recordPath = value;
    } else if (arg == "--title") {
      options.title = value;
    } else if (arg == "--geometry") {
      if (std::sscanf(value, "%dx%d+%d+%d", &options.width, &options.height, &options.x,
                      &options.y) != 4 ||
          options.width <= 0 || options.height <= 0) {
        return false;
      }
    } else if (arg == "--text-lines") {
      options.textLines = std::atoi(value);
      if (options.textLines <= 0) return false;
    } else if (arg == "--square") {
      Square square;
      if (std::sscanf(value, "%d,%d,%d", &square.x, &square.y, &square.side) != 3 ||
          square.side <= 0) {
        return false;
      }
      options.squares.push_back(square);
    } else {
      return false;
    }
  }
  return !options.recordPath.empty();
}

const char* focusMode(int mode) {
  switch (mode) {
    case NotifyNormal:
      return "normal";
    case NotifyGrab:
      return "grab";
    case NotifyUngrab:
      return "ungrab";
    default:
      return "while-grabbed";
  }
}

const char* focusDetail(int detail) {
  switch (detail) {
    case NotifyAncestor:
      return "ancestor";
    case NotifyVirtual:
      return "virtual";
    case NotifyInferior:
      return "inferior";
    case NotifyNonlinear:
      return "nonlinear";
    case NotifyNonlinearVirtual:
      return "nonlinear-virtual";
    case NotifyPointer:
      return "pointer";
    case NotifyPointerRoot:
      return "pointer-root";
    default:
      return "none";
  }
}

class ClientWindow {
 public:
  ClientWindow(Display* display, const Options& options, Recorder& recorder)
      : display_(display), options_(options), recorder_(recorder) {
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), options.x, options.y,
                                  static_cast<unsigned>(options.width),
                                  static_cast<unsigned>(options.height), 0,
                                  BlackPixel(display, screen), WhitePixel(display, screen));
    wmState_ = XInternAtom(display, "_NET_WM_STATE", False);
    wmDelete_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window_, &wmDelete_, 1);
    XStoreName(display, window_, options.title.c_str());
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window_, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.c_str()),
                    static_cast<int>(options.title.size()));
    const long pid = getpid();
    XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint classHint{const_cast<char*>("eyesim-recording-client"),
                         const_cast<char*>("EyesimRecordingClient")};
    XSetClassHint(display, window_, &classHint);
    // The place the test asked for, not one the window manager chooses.
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | USSize;
    sizeHints.x = options.x;
    sizeHints.y = options.y;
    sizeHints.width = options.width;
    sizeHints.height = options.height;
    XSetWMNormalHints(display, window_, &sizeHints);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(display, window_, &wmHints);
    XSelectInput(display, window_,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                     ButtonReleaseMask | ButtonMotionMask | FocusChangeMask | StructureNotifyMask |
                     PropertyChangeMask);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    font_ = XLoadQueryFont(display, "fixed");
    if (font_) XSetFont(display, gc_, font_->fid);
    XMapWindow(display, window_);
    XFlush(display);
  }
  ~ClientWindow() {
    if (font_) XFreeFont(display_, font_);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
  }
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;

  bool closed() const { return closed_; }

  void handle(XEvent& event) {
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) draw();
        if (!ready_) {
          ready_ = true;
          const auto place = rootPlace();
          recorder_.line("ready window=0x%lx x=%d y=%d width=%d height=%d", window_, place.x,
                         place.y, width_, height_);
        }
        break;
      case ConfigureNotify:
        configured(event.xconfigure);
        break;
      case MapNotify:
        recorder_.line("map window=0x%lx", window_);
        break;
      case UnmapNotify:
        recorder_.line("unmap");
        break;
      case FocusIn:
      case FocusOut:
        recorder_.line("%s mode=%s detail=%s", event.type == FocusIn ? "focus-in" : "focus-out",
                       focusMode(event.xfocus.mode), focusDetail(event.xfocus.detail));
        break;
      case KeyPress:
      case KeyRelease:
        key(event.xkey);
        break;
      case ButtonPress:
      case ButtonRelease:
        button(event.xbutton);
        break;
      case MotionNotify:
        recorder_.line("motion x=%d y=%d root-x=%d root-y=%d state=0x%x", event.xmotion.x,
                       event.xmotion.y, event.xmotion.x_root, event.xmotion.y_root,
                       event.xmotion.state);
        break;
      case PropertyNotify:
        if (event.xproperty.atom == wmState_) recordState();
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_) {
          recorder_.line("close-request");
          closed_ = true;
        }
        break;
      default:
        break;
    }
  }

 private:
  struct Place {
    int x = 0;
    int y = 0;
  };

  Place rootPlace() const {
    Place place;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &place.x, &place.y,
                          &child);
    return place;
  }

  int lineHeight() const { return font_ ? font_->ascent + font_->descent : 13; }
  int charWidth() const { return font_ ? font_->max_bounds.width : 6; }
  int visibleLines() const { return std::max(1, height_ / lineHeight()); }

  void configured(const XConfigureEvent& configure) {
    width_ = configure.width;
    height_ = configure.height;
    // A reparenting window manager sends the place relative to its frame: the root place is asked.
    const Place place = rootPlace();
    if (place.x == lastPlace_.x && place.y == lastPlace_.y && width_ == lastWidth_ &&
        height_ == lastHeight_) {
      return;
    }
    lastPlace_ = place;
    lastWidth_ = width_;
    lastHeight_ = height_;
    recorder_.line("configure x=%d y=%d width=%d height=%d", place.x, place.y, width_, height_);
  }

  void key(XKeyEvent& event) {
    const KeySym sym = XLookupKeysym(&event, 0);
    const char* name = XKeysymToString(sym);
    recorder_.line("%s keysym=%s keycode=%u state=0x%x",
                   event.type == KeyPress ? "key-press" : "key-release", name ? name : "unknown",
                   event.keycode, event.state);
    if (event.type != KeyPress) return;
    const int page = std::max(1, visibleLines() - 1);
    switch (sym) {
      case 0xff52:  // Up
        scrollLines(-1);
        break;
      case 0xff54:  // Down
        scrollLines(1);
        break;
      case 0xff55:  // Page_Up
        scrollLines(-page);
        break;
      case 0xff56:  // Page_Down
        scrollLines(page);
        break;
      default:
        break;
    }
  }

  int squareAt(int x, int y) const {
    for (std::size_t i = 0; i < options_.squares.size(); ++i) {
      if (options_.squares[i].contains(x, y)) return static_cast<int>(i);
    }
    return -1;
  }

  void button(const XButtonEvent& event) {
    recorder_.line("%s button=%u x=%d y=%d root-x=%d root-y=%d state=0x%x square=%d",
                   event.type == ButtonPress ? "button-press" : "button-release", event.button,
                   event.x, event.y, event.x_root, event.y_root, event.state,
                   squareAt(event.x, event.y));
    if (event.type != ButtonPress) return;
    switch (event.button) {
      case 4:
        scrollLines(-kWheelLines);
        break;
      case 5:
        scrollLines(kWheelLines);
        break;
      case 6:
        scrollColumns(-kWheelColumns);
        break;
      case 7:
        scrollColumns(kWheelColumns);
        break;
      default:
        break;
    }
  }

  void scrollLines(int by) {
    const int last = std::max(1, options_.textLines - visibleLines() + 1);
    const int line = std::clamp(firstLine_ + by, 1, last);
    if (line == firstLine_) return;
    firstLine_ = line;
    recorder_.line("first-line line=%d", firstLine_);
    draw();
  }

  void scrollColumns(int by) {
    const int column = std::clamp(firstColumn_ + by, 0, kLineLength);
    if (column == firstColumn_) return;
    firstColumn_ = column;
    recorder_.line("first-column column=%d", firstColumn_);
    draw();
  }

  void recordState() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string atoms;
    if (XGetWindowProperty(display_, window_, wmState_, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
      const auto* values = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display_, values[i]);
        if (!name) continue;
        if (!atoms.empty()) atoms += ',';
        atoms += name;
        XFree(name);
      }
    }
    if (data) XFree(data);
    recorder_.line("state atoms=%s", atoms.empty() ? "none" : atoms.c_str());
  }

  void draw() {
    XClearWindow(display_, window_);
    const int screen = DefaultScreen(display_);
    XSetForeground(display_, gc_, BlackPixel(display_, screen));
    const int rows = visibleLines();
    for (int row = 0; row < rows; ++row) {
      const int line = firstLine_ + row;
      if (line > options_.textLines) break;
      char text[kLineLength + 32];
      const int length = std::snprintf(
          text, sizeof text, "%5d  the quick brown fox jumps over the lazy dog %5d", line, line);
      const int skip = std::min(firstColumn_, length);
      XDrawString(display_, window_, gc_, 4, (row + 1) * lineHeight() - 2, text + skip,
                  length - skip);
    }
    XSetForeground(display_, gc_, 0xE02020);
    for (const Square& square : options_.squares) {
      XFillRectangle(display_, window_, gc_, square.x, square.y, static_cast<unsigned>(square.side),
                     static_cast<unsigned>(square.side));
    }
    XFlush(display_);
  }

  static constexpr int kLineLength = 64;

  Display* display_;
  const Options& options_;
  Recorder& recorder_;
  Window window_ = 0;
  GC gc_ = nullptr;
  XFontStruct* font_ = nullptr;
  Atom wmState_ = 0;
  Atom wmDelete_ = 0;
  int width_ = 0;
  int height_ = 0;
  Place lastPlace_{-1, -1};
  int lastWidth_ = -1;
  int lastHeight_ = -1;
  int firstLine_ = 1;
  int firstColumn_ = 0;
  bool ready_ = false;
  bool closed_ = false;
};

// Every mouse button press on the display, whichever window gets it: X Input 2 sends its raw
// events to a client that asks for them on the root window.
class ScreenPresses {
 public:
  ScreenPresses(Display* display, Recorder& recorder) : display_(display), recorder_(recorder) {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode_, &event, &error)) return;
    // 2.1 and later send raw events also while another client grabs the pointer.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    on_ = XISelectEvents(display, DefaultRootWindow(display), &mask, 1) == Success;
  }

  // True when the event was one of these presses (recorded).
  bool handle(XEvent& event) {
    if (!on_ || event.type != GenericEvent || event.xcookie.extension != opcode_) return false;
    if (!XGetEventData(display_, &event.xcookie)) return true;
    if (event.xcookie.evtype == XI_RawButtonPress) {
      const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
      Window root = 0;
      Window child = 0;
      int rootX = 0;
      int rootY = 0;
      int x = 0;
      int y = 0;
      unsigned int state = 0;
      XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y,
                    &state);
      recorder_.line("screen-press button=%d root-x=%d root-y=%d", raw->detail, rootX, rootY);
    }
    XFreeEventData(display_, &event.xcookie);
    return true;
  }

 private:
  Display* display_;
  Recorder& recorder_;
  int opcode_ = 0;
  bool on_ = false;
};

// Window managers and the test's own requests race with the window's end; an error about a window
// that has just gone changes nothing here.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: eyesim-recording-client --record <file> [--title <text>] "
                 "[--geometry WxH+X+Y] [--text-lines n] [--square x,y,side]...\n");
    return 2;
  }
  std::FILE* file = std::fopen(options.recordPath.c_str(), "w");
  if (!file) {
    std::fprintf(stderr, "eyesim-recording-client: cannot write %s\n", options.recordPath.c_str());
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "eyesim-recording-client: no X display\n");
    std::fclose(file);
    return 2;
  }
  XSetErrorHandler(ignoreXErrors);
  std::signal(SIGTERM, requestEnd);
  std::signal(SIGINT, requestEnd);
  Recorder recorder(file);
  {
    ScreenPresses presses(display, recorder);
    ClientWindow window(display, options, recorder);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (endRequested == 0 && !window.closed()) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (!presses.handle(event)) window.handle(event);
      }
      if (window.closed()) break;
      if (poll(&connection, 1, 200) < 0 && endRequested == 0) continue;
      if ((connection.revents & (POLLHUP | POLLERR)) != 0) break;
    }
  }
  XCloseDisplay(display);
  std::fclose(file);
  return 0;
}
