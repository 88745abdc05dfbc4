// A private Xvfb server without a window manager, for tests of the behaviour on a bare X
// server and of a screen of known size. The server picks a free display number itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::x11test {

class PrivateXServer {
 public:
  // Starts Xvfb with one screen of the given size; name() is empty when it did not start.
  PrivateXServer(int widthPix, int heightPix);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // The display name (":7"), empty when the server did not start.
  const std::string& name() const { return name_; }

  // Gives the screen a new size through RandR, as a display settings tool would (at most the
  // size it started with); true once the server has it.
  bool resize(int widthPix, int heightPix) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace platform::x11test
