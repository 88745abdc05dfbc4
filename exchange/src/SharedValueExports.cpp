// Exports of the small shared values: the value slots, the click registration, the custom GPIO
// switches, the eye-control state and the focus and distance.
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

#include "AutoMutex.h"
#include "ExchangeState.h"
#include "NullReference.h"
#include "SlotIndex.h"
#include "SondrelAPI.h"

namespace {

// The click registration as the tracker last read it, answered to the tracker when the guard is
// not had within its frame wait.
struct ClickRegistrationWords {
  std::uint32_t window = 0;
  std::uint32_t singleClickMessage = 0;
  std::uint32_t doubleClickMessage = 0;
};
std::mutex lastClickRegistrationMutex;
ClickRegistrationWords lastClickRegistration;  // guarded by lastClickRegistrationMutex

// The eye-control state is a single word read and written without a lock; relaxed atomic
// access keeps it whole.
template <typename Word>
Word loadWord(Word& word) {
  return std::atomic_ref<Word>(word).load(std::memory_order_relaxed);
}

template <typename Word>
void storeWord(Word& word, Word value) {
  std::atomic_ref<Word>(word).store(value, std::memory_order_relaxed);
}

template <typename Value>
void setSlot(Guard guard, Value (SharedBlock::*slots)[kValueSlots], std::int32_t index,
             Value value) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return;
  AutoMutex lock(state.mutex(guard), kBufferWait);
  if (lock.acquired()) (block->*slots)[wrapIndex(index, kValueSlots)] = value;
}

template <typename Value>
Value getSlot(Guard guard, Value (SharedBlock::*slots)[kValueSlots], std::int32_t index) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return Value{};
  AutoMutex lock(state.mutex(guard), kBufferWait);
  if (!lock.acquired()) return Value{};
  return (block->*slots)[wrapIndex(index, kValueSlots)];
}

// 0 keeps the switch, 1 turns it on, anything else turns it off.
void applyGpio(std::uint8_t& gpio, std::int32_t request) {
  if (request != 0) gpio = request == 1 ? 1 : 0;
}

using GpioBytes = std::array<std::uint8_t, sizeof(GpioWord)>;

// The three switches of a GPIO word: any non-zero byte is on.
void readGpio(GpioWord word, bool& gpio1, bool& gpio2, bool& gpio3) {
  const auto bytes = std::bit_cast<GpioBytes>(word);
  gpio1 = bytes[0] != 0;
  gpio2 = bytes[1] != 0;
  gpio3 = bytes[2] != 0;
}

}  // namespace

void SetDoubleValue(std::int32_t index, double value) {
  setSlot(Guard::DoubleBuffer, &SharedBlock::sharedDoubles, index, value);
}

double GetDoubleValue(std::int32_t index) {
  return getSlot(Guard::DoubleBuffer, &SharedBlock::sharedDoubles, index);
}

void SetLongValue(std::int32_t index, std::int32_t value) {
  setSlot(Guard::LongBuffer, &SharedBlock::sharedLongs, index, value);
}

std::int32_t GetLongValue(std::int32_t index) {
  return getSlot(Guard::LongBuffer, &SharedBlock::sharedLongs, index);
}

// The three words of the click registration change together, under their guard, so that the
// tracker never posts one client's message to another client's window.
void RegisterClickEvent(std::uint32_t window, std::uint32_t singleClickMessage,
                        std::uint32_t doubleClickMessage) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return;
  AutoMutex lock(state.mutex(Guard::ClickRegistration), kRecordWait);
  if (!lock.acquired()) return;
  block->clickWindow = window;
  block->clickSingleMessage = singleClickMessage;
  block->clickDoubleMessage = doubleClickMessage;
}

void GetRegisteredClickEvent(std::uint32_t& window, std::uint32_t& singleClickMessage,
                             std::uint32_t& doubleClickMessage) {
  window = singleClickMessage = doubleClickMessage = 0;
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return;
  const bool tracker = state.isInternal();
  AutoMutex lock(state.mutex(Guard::ClickRegistration), tracker ? kTrackerFrameWait : kRecordWait);
  if (!lock.acquired()) {
    if (tracker) {
      const std::lock_guard guard(lastClickRegistrationMutex);
      const ClickRegistrationWords& last = lastClickRegistration;
      window = last.window;
      singleClickMessage = last.singleClickMessage;
      doubleClickMessage = last.doubleClickMessage;
    }
    return;
  }
  window = block->clickWindow;
  singleClickMessage = block->clickSingleMessage;
  doubleClickMessage = block->clickDoubleMessage;
  if (tracker) {
    const std::lock_guard guard(lastClickRegistrationMutex);
    lastClickRegistration = {window, singleClickMessage, doubleClickMessage};
  }
}

bool SetCustomGPIO(std::int32_t gpio1, std::int32_t gpio2, std::int32_t gpio3) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return false;
  AutoMutex lock(state.mutex(Guard::CustomGpio), kRecordWait);
  if (!lock.acquired()) return false;
  auto bytes = std::bit_cast<GpioBytes>(loadGpioWord(*block));
  applyGpio(bytes[0], gpio1);
  applyGpio(bytes[1], gpio2);
  applyGpio(bytes[2], gpio3);
  storeGpioWord(*block, std::bit_cast<GpioWord>(bytes));
  return true;
}

bool GetCustomGPIO(bool& gpio1, bool& gpio2, bool& gpio3) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return false;
  // The tracker reads them on its frame thread: the last word a setter stored whole, without
  // waiting for the mutex that a stopped client may hold.
  if (state.isInternal()) {
    readGpio(loadGpioWord(*block), gpio1, gpio2, gpio3);
    return true;
  }
  AutoMutex lock(state.mutex(Guard::CustomGpio), kRecordWait);
  if (!lock.acquired()) return false;
  readGpio(loadGpioWord(*block), gpio1, gpio2, gpio3);
  return true;
}

bool GetEyeControl() {
  SharedBlock* block = exchangeState().block();
  return block != nullptr && loadWord(block->eyeControl) != 0;
}

std::int32_t& GetEnableEyeControlRef() {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  return block != nullptr ? block->eyeControl : state.fallbackEyeControl();
}

bool GetFocusAndDistance(double& focus, double& distance) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr || isNullAddress(&focus) || isNullAddress(&distance)) return false;
  AutoMutex lock(state.mutex(Guard::FocusAndDistance), kRecordWait);
  if (!lock.acquired()) return false;
  focus = block->focus;
  distance = block->distance;
  return true;
}
