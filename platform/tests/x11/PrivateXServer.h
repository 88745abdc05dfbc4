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
  // Why the server did not start ("Xvfb ended with exit code 1 before it took connections"),
  // for a test's failure message; empty when it started.
  const std::string& failure() const { return failure_; }

  // Gives the screen a new size through RandR, as a display settings tool would (at most the
  // size it started with); true once the server has it.
  bool resize(int widthPix, int heightPix) const;

  // Ends the server as the end of a session does (SIGTERM) while its clients still run, and
  // waits up to 10 s for it to go; true once it went. The name stays, now of no server.
  bool end();

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string failure_;
};

}  // namespace platform::x11test
