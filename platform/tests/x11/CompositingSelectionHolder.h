// A stand-in for a compositing manager in tests: an X client of its own that holds the default
// screen's compositing selection (_NET_WM_CM_S<screen>) while it lives, as a compositing manager
// does while it runs. It composites nothing: it only makes a program see that one runs.
#pragma once

#include <memory>
#include <string>

namespace platform {
class X11Display;
}

namespace platform::x11test {

class CompositingSelectionHolder {
 public:
  // Connects to the named display (empty: $DISPLAY) and takes the selection; held() says whether
  // the server gave it.
  explicit CompositingSelectionHolder(const std::string& displayName = std::string());
  // Gives the selection up (its owner window is destroyed) before the connection closes.
  ~CompositingSelectionHolder();
  CompositingSelectionHolder(const CompositingSelectionHolder&) = delete;
  CompositingSelectionHolder& operator=(const CompositingSelectionHolder&) = delete;

  bool held() const { return held_; }

 private:
  std::unique_ptr<X11Display> display_;
  unsigned long owner_ = 0;
  bool held_ = false;
};

}  // namespace platform::x11test
