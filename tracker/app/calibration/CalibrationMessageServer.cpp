// The tracker's server of ring messages 14 and 15.
#include "CalibrationMessageServer.h"

#include <SondrelAPI.h>

#include "CalibrateCommand.h"
#include "CalibrationEngine.h"
#include "Log.h"

namespace vistrel {

// `thread_` is the last member, so it starts only after the mutex, the condition variable,
// `stopping_` and `user_` exist. Run() uses them at once.
CalibrationMessageServer::CalibrationMessageServer(const UserCalibrations& calibrations,
                                                   std::string user, NotSaved notSaved)
    : calibrations_(calibrations),
      notSaved_(std::move(notSaved)),
      user_(std::move(user)),
      thread_([this] { Run(); }) {}

// `stopping_` is set under the lock before the notify, so a Run() about to wait sees it and does
// not sleep a full period. join() returns after the current batch is served.
CalibrationMessageServer::~CalibrationMessageServer() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void CalibrationMessageServer::SetUser(std::string user) {
  std::lock_guard<std::mutex> guard(lock_);
  user_ = std::move(user);
}

void CalibrationMessageServer::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stopping_) {
    // The user is copied under the lock, and the lock is released before any message is taken.
    // SetUser() is never blocked by file work, and one batch is served for one user.
    const std::string user = user_;
    guard.unlock();
    MsgTemplate message{};
    // All waiting messages of the two ids are drained before the thread waits again.
    while (TakeDllMessage(DllMsg_CalibrationApplied, DllMsg_OpenCalibration, message)) {
      Serve(message, user);
    }
    guard.lock();
    // The predicate makes the wait end early when the destructor asks to stop.
    wake_.wait_for(guard, kPollPeriod, [this] { return stopping_; });
  }
}

void CalibrationMessageServer::Serve(const MsgTemplate& message, const std::string& user) {
  if (message.id == DllMsg_CalibrationApplied) {
    // The path is taken before saving so the same file is named in the log or handed to
    // `notSaved_`.
    const std::filesystem::path file = calibrations_.File(user);
    if (calibrations_.SaveOwn(user)) {
      LogMessage("Client calibration applied: " +
                 CalibrationSavedLine(file, ExchangeAppliedScores()));
    } else if (notSaved_) {
      notSaved_(file);
    } else {
      LogMessage("**** A client's calibration is in use but could not be saved in " +
                 file.string());
    }
  } else {
    LogMessage("Client calibration opened from " + calibrations_.File(user).string());
    calibrations_.LoadOwn(user);
  }
}

}  // namespace vistrel
