// Window property access shared by the window calls; every request runs inside an error trap
// because the window may disappear at any moment.
#include "X11Property.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <memory>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// Properties read here are short; the server sends only what exists.
constexpr long kMaxPropertyLongs = 1L << 20;

// Lets XData own the buffer Xlib allocates for a property reply; a null pointer, which readRaw may
// hand it when no data came back, is skipped instead of being passed to XFree.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

// The reply of one XGetWindowProperty: the type and format the server reports, the item count
// (items of `format` bits, not bytes), and the data buffer, freed when the struct goes.
struct RawProperty {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  XData data;
};

// Reads the property from offset 0, up to kMaxPropertyLongs 32-bit units, without deleting it.
// XGetWindowProperty waits for its reply, so a BadWindow from a window destroyed meanwhile is
// already in the trap when it returns and no sync() is needed. A type of None means the property
// does not exist.
std::optional<RawProperty> readRaw(X11Display& display, Window window, Atom property,
                                   Atom requestedType) {
  if (!display.isOpen() || window == None) return std::nullopt;
  X11ErrorTrap trap(display.native());
  RawProperty raw;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display.native(), window, property, 0, kMaxPropertyLongs, False,
                         requestedType, &raw.type, &raw.format, &raw.count, &bytesAfter, &data);
  // Ownership is taken before any early return, so the buffer is freed on the failing paths too.
  raw.data.reset(data);
  if (status != Success || trap.errorCode() != 0 || raw.type == None) return std::nullopt;
  return raw;
}

// Latin-1 code points equal the byte values, so each byte of 0x80 or more becomes two UTF-8 bytes.
// For example, 0xE9 gives 0xC3 (0xC0|3) and then 0xA9 (0x80|0x29). Bytes below 0x80 are copied
// unchanged, and the reserve covers the all-ASCII case.
std::string latin1ToUtf8(const unsigned char* text, unsigned long length) {
  std::string utf8;
  utf8.reserve(length);
  for (unsigned long i = 0; i < length; ++i) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return utf8;
}

// Text lists hold strings separated by NUL; a title is the first.
unsigned long firstStringLength(const unsigned char* text, unsigned long length) {
  // With no NUL, the whole property counts as the first string.
  for (unsigned long i = 0; i < length; ++i) {
    if (text[i] == 0) return i;
  }
  return length;
}

// Wraps the whole reply in an XTextProperty and lets Xlib convert it to UTF-8, keeping only the
// first string of the list. A result above Success counts characters that could not be converted
// and still yields a list. On failure, the raw bytes up to the first NUL are returned unconverted.
std::string convertWithXlib(X11Display& display, const RawProperty& raw) {
  XTextProperty textProperty{raw.data.get(), raw.type, raw.format, raw.count};
  char** list = nullptr;
  int count = 0;
  std::string text;
  if (Xutf8TextPropertyToTextList(display.native(), &textProperty, &list, &count) >= Success &&
      list != nullptr) {
    if (count > 0 && list[0] != nullptr) text = list[0];
    // The list belongs to Xlib and is freed only after its first string has been copied into text.
    XFreeStringList(list);
    return text;
  }
  return std::string(reinterpret_cast<const char*>(raw.data.get()),
                     firstStringLength(raw.data.get(), raw.count));
}

}  // namespace

// A reply whose type differs from the one asked for is rejected, as is one whose format is not 32.
std::optional<std::vector<unsigned long>> readLongProperty(X11Display& display, Window window,
                                                           Atom property, Atom type) {
  auto raw = readRaw(display, window, property, type);
  if (!raw || raw->type != type || raw->format != 32) return std::nullopt;
  // Xlib hands format-32 items over as C longs.
  const auto* items = reinterpret_cast<const unsigned long*>(raw->data.get());
  std::vector<unsigned long> values(items, items + raw->count);
  // Items arrive in full C longs; masking keeps the low 32 bits, so any higher bits a long carries
  // on a 64-bit build are dropped.
  for (auto& value : values) value &= 0xFFFFFFFFUL;
  return values;
}

std::optional<unsigned long> readLongItem(X11Display& display, Window window, Atom property,
                                          Atom type) {
  auto values = readLongProperty(display, window, property, type);
  // A property that exists but holds no items also gives nullopt.
  if (!values || values->empty()) return std::nullopt;
  return values->front();
}

// Only format-8 text is accepted. UTF8_STRING and STRING are cut at their first NUL here, and
// every other type goes to Xlib's conversion with the full reply.
std::optional<std::string> readTextProperty(X11Display& display, Window window, Atom property) {
  auto raw = readRaw(display, window, property, AnyPropertyType);
  if (!raw || raw->format != 8) return std::nullopt;
  const unsigned char* text = raw->data.get();
  const unsigned long length = firstStringLength(text, raw->count);
  if (raw->type == display.atom("UTF8_STRING")) {
    return std::string(reinterpret_cast<const char*>(text), length);
  }
  if (raw->type == XA_STRING) return latin1ToUtf8(text, length);
  return convertWithXlib(display, *raw);
}

// XChangeProperty waits for no reply, so sync() is what brings a BadWindow from a vanished window
// into the trap. Format 32 takes the items as C longs, the layout readLongProperty reads back.
bool writeLongProperty(X11Display& display, Window window, Atom property, Atom type,
                       const std::vector<unsigned long>& items) {
  if (!display.isOpen() || window == None) return false;
  X11ErrorTrap trap(display.native());
  XChangeProperty(display.native(), window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  return trap.sync() == 0;
}

// The message goes to the root with both substructure masks, so a window manager selecting
// SubstructureRedirect there receives it; the window inside names the one it is about. XSendEvent
// returning zero counts as failure, and sync() then catches protocol errors.
bool sendToWindowManager(X11Display& display, Window window, Atom messageType,
                         const std::vector<unsigned long>& data) {
  if (!display.isOpen() || window == None) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = messageType;
  event.xclient.format = 32;
  // At most five longs fit in data.l: extra items are dropped, and unused slots stay zero from
  // XEvent{}.
  for (std::size_t i = 0; i < data.size() && i < 5; ++i) {
    event.xclient.data.l[i] = static_cast<long>(data[i]);
  }
  X11ErrorTrap trap(display.native());
  const Status sent = XSendEvent(display.native(), display.rootWindow(), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  return sent != 0 && trap.sync() == 0;
}

// The check window is read twice, first from the root and then from the named window itself. A
// manager that has exited leaves a window that is gone or carries no matching property, so the
// second read fails or names another window.
bool windowManagerRunning(X11Display& display) {
  const Atom check = display.atom("_NET_SUPPORTING_WM_CHECK");
  const auto wmWindow = readLongItem(display, display.rootWindow(), check, XA_WINDOW);
  if (!wmWindow || *wmWindow == None) return false;
  const auto self = readLongItem(display, *wmWindow, check, XA_WINDOW);
  return self && *self == *wmWindow;
}

bool windowManagerSupports(X11Display& display, Atom feature) {
  // Checking for a running manager first keeps a _NET_SUPPORTED list left on the root by an exited
  // manager from being believed.
  if (!windowManagerRunning(display)) return false;
  const auto supported =
      readLongProperty(display, display.rootWindow(), display.atom("_NET_SUPPORTED"), XA_ATOM);
  if (!supported) return false;
  for (unsigned long atom : *supported) {
    if (atom == feature) return true;
  }
  return false;
}

}  // namespace platform
