// Serves the two messages of the shared block's message ring that are meant for the tracker:
// 14, a client program applied a calibration (ApplyCalibrationEx): it is saved under the block's
// record id into the current user's calibration file; and 15, a client waits in
// OpenCalibrationEx: the record of that id is loaded from the user's file, which also answers
// the waiting client. Both go through UserCalibrations (the tracker's own file only). Every other
// message stays on the ring, in its order, for the client programs it is meant for.
//
// The server looks at the ring every kPollPeriod on a thread of its own, so a client gets its
// answer well within its 2000 ms whatever the user-interface thread is doing (a modal dialog, a
// parked frame thread) and the frame thread never waits for a file. The exchange library's
// calibration functions take the engine's lock, so loading a calibration here is safe while the
// frame thread maps gaze through it.
//
// A client's calibration that could not be written to the file is in use all the same; the server
// says so through `notSaved`, called on its own thread with the file, and the tracker tells the
// person.
//
// Ownership: the main dialog's calibration object owns it; destruction stops and joins the
// thread (a message being served is finished first).
// Threads: SetUser from any thread; the rest is internal.
#pragma once

#include <SondrelAPI/MsgTemplate.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "UserCalibrations.h"

namespace vistrel {

class CalibrationMessageServer {
 public:
  // Called on the server's thread with the file a client's calibration could not be written to.
  using NotSaved = std::function<void(const std::filesystem::path& file)>;

  // Serves messages for `user`'s calibration; `calibrations` outlives the server. `notSaved` may
  // be empty.
  CalibrationMessageServer(const UserCalibrations& calibrations, std::string user,
                           NotSaved notSaved = {});
  ~CalibrationMessageServer();
  CalibrationMessageServer(const CalibrationMessageServer&) = delete;
  CalibrationMessageServer& operator=(const CalibrationMessageServer&) = delete;

  // The current user, after a user change.
  void SetUser(std::string user);

  // How often the ring is looked at: a client's answer comes well within its 2000 ms, and each
  // look (the shared block's lock across processes) costs the tracker little at 10 a second.
  static constexpr std::chrono::milliseconds kPollPeriod{100};

 private:
  void Run();
  void Serve(const MsgTemplate& message, const std::string& user);

  const UserCalibrations& calibrations_;
  const NotSaved notSaved_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::string user_;
  std::thread thread_;
};

}  // namespace vistrel
