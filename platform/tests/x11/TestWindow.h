// Test fixtures for the X11 platform tests: a plain Xlib window that a test creates, labels and
// destroys itself, a server grab that keeps other clients (tests running in parallel on the
// same display) from moving the pointer or changing focus mid-check (its waits: PollUntil.h).
// Tests include Xlib through this header only: Xlib defines macros such as None, Bool and
// Status that break GoogleTest's headers when they come first.
#pragma once

// clang-format off
#include <gtest/gtest.h>

#include "PollUntil.h"
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11test {

// A top-level window on the given connection, destroyed with the object.
class TestWindow {
 public:
  // Creates an unmapped 200 x 150 window at (100, 100) that reports structure, exposure,
  // button, key and property events.
  explicit TestWindow(Display* display, Window parent = None);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  Window id() const { return window_; }
  Display* display() const { return display_; }

  // Sets a text property with the given type ("UTF8_STRING", "STRING") to the bytes.
  void setText(const char* property, const char* type, const std::string& bytes);
  // Sets a format-32 property of atoms (given by name), or of plain numbers.
  void setAtoms(const char* property, const std::vector<std::string>& atomNames);
  void setCardinal(const char* property, unsigned long value);

  // Maps the window and waits until it is viewable (its first Expose); false on time-out.
  bool mapAndWait();
  // Destroys the window now (the id then names no window).
  void destroy();

  // Waits for the next event of the type on this window; empty on time-out.
  std::optional<XEvent> nextEvent(int type, std::chrono::milliseconds timeout);

 private:
  void waitForWindowManager();

  Display* display_;
  Window window_ = None;
};

// Holds the X server for this connection alone while it lives (other clients wait).
class ServerGrab {
 public:
  explicit ServerGrab(Display* display);
  ~ServerGrab();
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  Display* display_;
};

// A window title that no other test, running at the same time, uses.
std::string uniqueTitle(const std::string& label);

}  // namespace platform::x11test
