// Exports of the command ring: taking and peeking at messages, and the senders with which
// clients (and the tracker) ask for things.
#include "AutoMutex.h"
#include "ExchangeState.h"
#include "MessageRing.h"
#include "SondrelAPI.h"

namespace {

// Sends {id, a, 0}. Without a block, or when the buffer mutex is not acquired within kBufferWait,
// the message is dropped without any sign to the caller.
void send(std::int32_t id, std::int32_t a = 0) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return;
  AutoMutex lock(state.mutex(Guard::MessageBuffer), kBufferWait);
  // A full ring loses its oldest pending message to make room.
  if (lock.acquired()) pushMessage(*block, MsgTemplate{id, a, 0});
}

// Take is popMessage or peekMessage and runs under the buffer's scoped mutex. A missing block or a
// lock time-out gives {0, 0, 0} and false, the same result as an empty ring.
template <bool (*Take)(SharedBlock&, MsgTemplate&)>
bool take(MsgTemplate& message) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block != nullptr) {
    AutoMutex lock(state.mutex(Guard::MessageBuffer), kBufferWait);
    if (lock.acquired()) return Take(*block, message);
  }
  message = MsgTemplate{0, 0, 0};
  return false;
}

}  // namespace

bool PopDllMessage(MsgTemplate& message) { return take<popMessage>(message); }

// Takes the oldest message and discards it; true only when one was pending.
bool PopDllMessage() {
  MsgTemplate discarded;
  return take<popMessage>(discarded);
}

bool PeekDllMessage(MsgTemplate& message) { return take<peekMessage>(message); }

// For example, with firstId 5 and lastId 7, this takes the oldest pending message with id 5, 6 or
// 7. Messages after it move back one place, in order.
bool TakeDllMessage(std::int32_t firstId, std::int32_t lastId, MsgTemplate& message) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block != nullptr) {
    AutoMutex lock(state.mutex(Guard::MessageBuffer), kBufferWait);
    if (lock.acquired()) return takeMessageWithId(*block, firstId, lastId, message);
  }
  message = MsgTemplate{0, 0, 0};
  return false;
}

// Only this sender fills the argument; every other sender passes 0.
void SetMWState(std::int32_t state) { send(DllMsg_MainWindowState, state); }
void SetEnableEyeControl() { send(DllMsg_EnableEyeControl); }
void ResetEnableEyeControl() { send(DllMsg_DisableEyeControl); }
// Sends the same ids as SetEnableEyeControl and ResetEnableEyeControl.
void SetEyeControl(bool on) { send(on ? DllMsg_EnableEyeControl : DllMsg_DisableEyeControl); }
void ExitVistrel() { send(DllMsg_ExitVistrel); }
void MoveLeftRight() { send(DllMsg_MoveLeftRight); }
void MoveUpDown() { send(DllMsg_MoveUpDown); }
void ToggleLargeImage() { send(DllMsg_ToggleLargeImage); }
void InternalCalibration1() { send(DllMsg_InternalCalibration); }
void ShowLargeImage() { send(DllMsg_ShowLargeImage); }
void HideLargeImage() { send(DllMsg_HideLargeImage); }
void ResetDistance() { send(DllMsg_ResetDistance); }
