// The tracker's side of the option exchange with client programs: the pull, which the frame
// thread runs at the top of every pass to adopt option records a client changed in the exchange
// library, and the publish, which the user interface runs after the user changed options, with
// the device library's settings exchanged around both. Every copy of the live options block to
// or from the library, and every read or write of the block by another thread, happens under
// the options mutex.
//
// Threads: PullSharedOptions and TrySnapshot on the frame thread; PublishOptions, Snapshot and
// Update on the user-interface thread. The links are called on the thread of the caller.
#pragma once

#include <SondrelAPI/OptionRecords.h>

#include <cstdint>
#include <functional>
#include <mutex>

#include "FrameThreadLinks.h"
#include "LiveOptions.h"

namespace vistrel {

// The five option records and the options-changed flag of the exchange library.
class SharedOptionRecords {
 public:
  virtual ~SharedOptionRecords() = default;
  // Reads and clears the options-changed flag; false when it was clear or is busy.
  virtual bool TakeChangedFlag() = 0;
  // Sets the flag again, so the next pull reads the records once more.
  virtual bool SetChangedFlag() = 0;
  // Each Get copies a record into the argument: false (argument untouched) on failure.
  virtual bool Get(ClickingOptions& record) = 0;
  virtual bool Get(CalibrationOptions& record) = 0;
  virtual bool Get(ProcessingOptions& record) = 0;
  virtual bool Get(CameraOptions& record) = 0;
  virtual bool Get(ToolbarOptions& record) = 0;
  // Each Set writes a record and sets the options-changed flag.
  virtual bool Set(const ClickingOptions& record) = 0;
  virtual bool Set(const CalibrationOptions& record) = 0;
  virtual bool Set(const ProcessingOptions& record) = 0;
  virtual bool Set(const CameraOptions& record) = 0;
  virtual bool Set(const ToolbarOptions& record) = 0;
};

// The device library's settings, exchanged while it drives the camera.
class DeviceOptions {
 public:
  virtual ~DeviceOptions() = default;
  // Reads CustomParams_ImageProcAlgorithm and CustomParams_ImageSource from the device into the
  // block; false (block untouched) without a library, a settings container or a device.
  virtual bool PullDeviceSettings(LiveOptions& block) = 0;
  // Validates the block in place and writes it into the device and the library; nothing
  // without a library, a settings container or a device.
  virtual void PushDeviceSettings(LiveOptions& block) = 0;
};

// What follows a pull of a client's option records besides the block itself; called on the
// frame thread, right after the block was written.
class PulledOptionsFollower {
 public:
  virtual ~PulledOptionsFollower() = default;
  // Sets the frame thread's priority from Processing_ProcessPriority.
  virtual void ApplyProcessPriority(std::int32_t processPriority) = 0;
  // Applies the camera options again to the current device (strobe, gain method, rate) once
  // the camera's hardware set-up is complete.
  virtual void ReapplyCameraOptions() = 0;
};

struct OptionExchangeLinks {
  SharedOptionRecords* records = nullptr;     // required
  DeviceOptions* device = nullptr;            // null while no device library is in use
  FrameTarget* target = nullptr;              // receives WM_APP+7 and +8; null: nothing posted
  PulledOptionsFollower* follower = nullptr;  // null: nothing follows a pull
};

class OptionExchange {
 public:
  static constexpr int kPullWaitMs = 1;
  static constexpr int kPublishWaitMs = 1000;

  // live and mutex are not owned and must outlive the exchange.
  OptionExchange(LiveOptions& live, std::timed_mutex& mutex, OptionExchangeLinks links);
  OptionExchange(const OptionExchange&) = delete;
  OptionExchange& operator=(const OptionExchange&) = delete;

  void SetLinks(OptionExchangeLinks links) { links_ = std::move(links); }

  // Adopts option records that a client changed: false at once when the options mutex is not
  // free within 1 ms (the changed flag then stays for the next pass) or the flag was clear.
  // Otherwise reads the five records into the block (a record that cannot be read keeps its
  // old content, and the flag is set again so that the next pass reads it once more), clamps
  // the block with ValidateOptions, applies the priority and the camera options again, posts
  // WM_APP+7 when a tool button size changed and WM_APP+8 when the click method changed to the
  // top window, reads the device settings and returns true.
  bool PullSharedOptions();

  // Writes the five records of the block (each also sets the options-changed flag) and pushes
  // the device settings; false, with nothing written, when the options mutex is not free within
  // 1000 ms.
  bool PublishOptions();

  // Frame thread: copies the block under the mutex (waited for 1 ms); false, copy untouched,
  // when the mutex is busy.
  bool TrySnapshot(LiveOptions& copy) const;
  // User-interface thread: a copy of the block; waits for the mutex without a limit, as the
  // frame thread holds it only for copies.
  LiveOptions Snapshot() const;
  // User-interface thread: changes the block under the mutex (waited for 1000 ms); false, with
  // nothing changed, when it was not obtained.
  bool Update(const std::function<void(LiveOptions&)>& change);

 private:
  bool ReadRecords(LiveOptions& block);

  LiveOptions& live_;
  std::timed_mutex& mutex_;
  OptionExchangeLinks links_;
};

}  // namespace vistrel
