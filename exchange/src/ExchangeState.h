// The exchange library's per-process state: this process's view of the shared block, the named
// mutexes that guard its parts, the tracker mutex when this process is the tracker, and the
// internal-side mark. One instance is built when the library is loaded and lives as long as the
// process, so that client threads still calling in while the process exits find it whole;
// unloading only does what the internal side owes its clients (see ExchangeState.cpp).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "SharedBlock.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/SharedSection.h"

// The named mutexes that guard the parts of the block.
enum class Guard {
  ClickingOptions,
  CalibrationOptions,
  ProcessingOptions,
  CameraOptions,
  ToolbarOptions,
  OptionsChangedFlag,
  CustomGpio,
  FocusAndDistance,
  ClickRegistration,
  MessageBuffer,  // the ring (scoped mutex)
  DoubleBuffer,   // the shared doubles (scoped mutex)
  LongBuffer,     // the shared longs (scoped mutex)
  Count
};

// How long the exports wait for the guards.
inline constexpr std::chrono::milliseconds kRecordWait{1000};
inline constexpr std::chrono::milliseconds kBufferWait{5000};
// How long the tracker waits for a guard on its frame thread's way (the focus and distance it
// publishes with each image, the option records it pulls when the flag is set): a client stopped
// while it holds one must not hold the frames up. What is not had in that time is left to a later
// frame: clients keep the last focus and distance, and the flag stays set for the records.
inline constexpr std::chrono::milliseconds kTrackerFrameWait{5};

class ExchangeState {
 public:
  // Opens every guard and maps the block (building it when this process is the first to map
  // it). Failures leave block() null or a guard invalid; nothing throws out of here. A block or
  // guard that belongs to another user is refused (never mapped or used) and logged.
  ExchangeState();
  // Never destroyed (see above): the block stays mapped and the guards open until the process
  // ends.
  ~ExchangeState() = delete;
  ExchangeState(const ExchangeState&) = delete;
  ExchangeState& operator=(const ExchangeState&) = delete;

  // This process's view of the block, or nullptr when it could not be mapped.
  SharedBlock* block() const { return block_; }
  platform::NamedMutex& mutex(Guard guard) { return guards_[static_cast<std::size_t>(guard)]; }

  // Creates the tracker mutex when no process holds it; then marks this process as the
  // internal side and rebuilds the block. False, with nothing changed, otherwise (a tracker
  // mutex of another user is refused and logged).
  bool becomeTracker();

  // The library is being unloaded: the internal side pushes message (1, 0, 0).
  void unload();

  void setInternal(bool internal) { internal_.store(internal); }
  bool isInternal() const { return internal_.load(); }

  // Stands in for the block's eye-control word when there is no block.
  std::int32_t& fallbackEyeControl() { return fallbackEyeControl_; }

 private:
  // Resets the block, each guarded part under its guard, creates the image event and builds the
  // calibration object.
  void buildBlock(PixelSlots pixels);
  // Runs `reset` on the part of the block that `guard` guards, once this process owns it. A
  // guard held elsewhere for the whole wait leaves the part as it was, and is logged.
  void resetUnder(Guard guard, void (*reset)(SharedBlock&));

  platform::SharedSection section_;
  SharedBlock* block_ = nullptr;
  std::array<platform::NamedMutex, static_cast<std::size_t>(Guard::Count)> guards_;
  std::mutex trackerLock_;  // serialises becomeTracker() within this process
  platform::NamedMutex trackerMutex_;
  platform::NamedEvent imageEvent_;
  std::atomic<bool> internal_{false};
  std::int32_t fallbackEyeControl_ = 0;
};

// The library's one instance (built when the library is loaded).
ExchangeState& exchangeState();
