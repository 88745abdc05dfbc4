// The tracker's server of ring messages 14 and 15.
#include "CalibrationMessageServer.h"

#include <SondrelAPI.h>
#include <SondrelAPI/Calibration.h>

#include "CalibrationEngine.h"
#include "Log.h"

namespace vistrel {

CalibrationMessageServer::CalibrationMessageServer(std::filesystem::path userCalibrationFile)
    : file_(std::move(userCalibrationFile)), thread_([this] { Run(); }) {}

CalibrationMessageServer::~CalibrationMessageServer() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void CalibrationMessageServer::SetUserCalibrationFile(std::filesystem::path file) {
  std::lock_guard<std::mutex> guard(lock_);
  file_ = std::move(file);
}

void CalibrationMessageServer::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stopping_) {
    const std::filesystem::path file = file_;
    guard.unlock();
    MsgTemplate message{};
    while (TakeDllMessage(DllMsg_CalibrationApplied, DllMsg_OpenCalibration, message)) {
      Serve(message, file);
    }
    guard.lock();
    wake_.wait_for(guard, kPollPeriod, [this] { return stopping_; });
  }
}

void CalibrationMessageServer::Serve(const MsgTemplate& message,
                                     const std::filesystem::path& file) {
  if (message.id == DllMsg_CalibrationApplied) {
    LogMessage("Client calibration applied: saved in " + file.string());
    Calibrate_WriteData(file.c_str(), kUserCalibrationFileTag);
  } else {
    LogMessage("Client calibration opened from " + file.string());
    Calibrate_ReadData(file.c_str(), kUserCalibrationFileTag);
  }
}

}  // namespace vistrel
