// Reading and writing window properties for the window calls: lists of 32-bit values (atoms,
// windows, cardinals) and titles converted to UTF-8.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

class X11Display;

// The 32-bit items of a format-32 property of the given type (each item in the low 32 bits).
// Empty when the property is missing, has another type or format, or the window is gone.
std::optional<std::vector<unsigned long>> readLongProperty(X11Display& display, Window window,
                                                           Atom property, Atom type);

// The first item of such a property.
std::optional<unsigned long> readLongItem(X11Display& display, Window window, Atom property,
                                          Atom type);

// A text property as UTF-8: UTF8_STRING as it is, STRING converted from Latin-1, other
// encodings (compound text) converted by Xlib. Empty when missing or the window is gone.
std::optional<std::string> readTextProperty(X11Display& display, Window window, Atom property);

// Replaces a format-32 property. False when the window is gone.
bool writeLongProperty(X11Display& display, Window window, Atom property, Atom type,
                       const std::vector<unsigned long>& items);

// _NET_WM_STATE actions, and the EWMH source indication of a request made on the person's behalf
// (pagers, assistive tools), to which window managers apply no focus-stealing prevention.
constexpr unsigned long kStateRemove = 0;
constexpr unsigned long kStateAdd = 1;
constexpr unsigned long kSourceUser = 2;

// Sends a format-32 client message about the window to the root window, as EWMH asks clients
// to talk to the window manager. False when the window is gone.
bool sendToWindowManager(X11Display& display, Window window, Atom messageType,
                         const std::vector<unsigned long>& data);

// True when a window manager that follows EWMH runs: the root's _NET_SUPPORTING_WM_CHECK names
// a live window that names itself (a stale property left by a dead manager does not count).
bool windowManagerRunning(X11Display& display);

// True when a window manager runs and lists the atom in the root's _NET_SUPPORTED.
bool windowManagerSupports(X11Display& display, Atom feature);

}  // namespace platform
