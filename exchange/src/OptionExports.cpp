// Exports of the five option records and the options-changed flag that tells the tracker to
// pull them back. A writer that dies in the middle of a record leaves it marked half-written
// (SharedBlock.h): no reader takes it as whole, and the tracker puts back its last whole copy.
#include <array>
#include <cstdint>
#include <cstring>

#include "AutoMutex.h"
#include "ExchangeState.h"
#include "SondrelAPI.h"
#include "calibration/SharedSwitch.h"

namespace {

static_assert(static_cast<unsigned>(Guard::ClickingOptions) == 0 &&
                  static_cast<unsigned>(Guard::ToolbarOptions) == 4,
              "the guards of the option records come first, in block order");

OptionRecordIndex recordOf(Guard guard) {
  return static_cast<OptionRecordIndex>(static_cast<unsigned>(guard));
}

// This process's copy of each record as it last wrote or read it whole. Touched only while
// holding the record's named mutex, which serialises this process's threads too.
struct WholeRecord {
  bool known = false;
  std::array<std::uint8_t, 40> bytes{};
};

WholeRecord& wholeRecord(OptionRecordIndex record) {
  static std::array<WholeRecord, 5> records;
  return records[static_cast<unsigned>(record)];
}

template <typename Record>
void rememberWholeRecord(OptionRecordIndex index, const Record& record) {
  static_assert(sizeof(Record) <= sizeof(WholeRecord::bytes));
  WholeRecord& whole = wholeRecord(index);
  std::memcpy(whole.bytes.data(), &record, sizeof(Record));
  whole.known = true;
}

// A record that a writer left half-written when it died is put back as the tracker last had it
// whole: the tracker publishes every record and reads every change, so its copy is the last
// whole state the options were in. Clients have no such copy; to them the record stays
// unreadable until the tracker or a Set writes it whole again. True when the record is whole.
template <typename Record>
bool wholeOrRestored(ExchangeState& state, SharedBlock& block, OptionRecordIndex index,
                     Record& record) {
  if (!recordHalfWritten(block, index)) return true;
  const WholeRecord& whole = wholeRecord(index);
  if (!state.isInternal() || !whole.known) return false;
  std::memcpy(&record, whole.bytes.data(), sizeof(Record));
  endRecordWrite(block, index);
  return true;
}

template <typename Record>
bool getRecord(Guard guard, Record SharedBlock::*field, Record* out) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr || out == nullptr) return false;
  AutoMutex lock(state.mutex(guard), state.isInternal() ? kTrackerFrameWait : kRecordWait);
  if (!lock.acquired()) return false;
  const OptionRecordIndex index = recordOf(guard);
  if (!wholeOrRestored(state, *block, index, block->*field)) return false;
  std::memcpy(out, &(block->*field), sizeof(Record));
  rememberWholeRecord(index, block->*field);
  return true;
}

// The record's mutex is held until the record is complete, so a reader that saw the flag and
// then asks for the record gets the new one.
template <typename Record>
bool setRecord(Guard guard, Record SharedBlock::*field, const Record& value) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return false;
  AutoMutex recordLock(state.mutex(guard), kRecordWait);
  if (!recordLock.acquired()) return false;
  {
    AutoMutex flagLock(state.mutex(Guard::OptionsChangedFlag), kRecordWait);
    if (!flagLock.acquired()) return false;
    block->optionsChanged = true;
  }
  const OptionRecordIndex index = recordOf(guard);
  beginRecordWrite(*block, index);
  std::memcpy(&(block->*field), &value, sizeof(Record));
  endRecordWrite(*block, index);
  rememberWholeRecord(index, value);
  return true;
}

}  // namespace

bool GetClickingOptions(ClickingOptions* options) {
  return getRecord(Guard::ClickingOptions, &SharedBlock::clickingOptions, options);
}

bool GetCalibrationOptions(CalibrationOptions* options) {
  return getRecord(Guard::CalibrationOptions, &SharedBlock::calibrationOptions, options);
}

bool GetProcessingOptions(ProcessingOptions* options) {
  return getRecord(Guard::ProcessingOptions, &SharedBlock::processingOptions, options);
}

bool GetCameraOptions(CameraOptions* options) {
  return getRecord(Guard::CameraOptions, &SharedBlock::cameraOptions, options);
}

bool GetToolbarOptions(ToolbarOptions* options) {
  return getRecord(Guard::ToolbarOptions, &SharedBlock::toolbarOptions, options);
}

bool SetClickingOptions(ClickingOptions options) {
  return setRecord(Guard::ClickingOptions, &SharedBlock::clickingOptions, options);
}

bool SetCalibrationOptions(std::int32_t targetTime, std::int32_t style) {
  return setRecord(Guard::CalibrationOptions, &SharedBlock::calibrationOptions,
                   CalibrationOptions{targetTime, style});
}

bool SetProcessingOptions(ProcessingOptions options) {
  return setRecord(Guard::ProcessingOptions, &SharedBlock::processingOptions, options);
}

bool SetCameraOptions(CameraOptions options) {
  return setRecord(Guard::CameraOptions, &SharedBlock::cameraOptions, options);
}

bool SetToolbarOptions(std::int32_t buttonSizeX, std::int32_t buttonSizeY,
                       std::int32_t imageDisplayType) {
  return setRecord(Guard::ToolbarOptions, &SharedBlock::toolbarOptions,
                   ToolbarOptions{buttonSizeX, buttonSizeY, imageDisplayType});
}

bool SetOptionsChangedFlag(bool value) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return false;
  AutoMutex lock(state.mutex(Guard::OptionsChangedFlag), kRecordWait);
  if (!lock.acquired()) return false;
  block->optionsChanged = value;
  return true;
}

bool GetOptionsChangedFlag() {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return false;
  AutoMutex lock(state.mutex(Guard::OptionsChangedFlag), std::chrono::milliseconds(0));
  if (!lock.acquired()) return false;
  const bool changed = switchIsOn(block->optionsChanged);
  // The flag is the tracker's: a client that asks learns it without taking it away.
  if (state.isInternal()) block->optionsChanged = false;
  return changed;
}
