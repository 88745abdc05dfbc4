// Exports of the five option records and the options-changed flag that tells the tracker to
// pull them back.
#include <cstring>

#include "AutoMutex.h"
#include "ExchangeState.h"
#include "SondrelAPI.h"
#include "calibration/SharedSwitch.h"

namespace {

template <typename Record>
bool getRecord(Guard guard, Record SharedBlock::*field, Record* out) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr || out == nullptr) return false;
  AutoMutex lock(state.mutex(guard), kRecordWait);
  if (!lock.acquired()) return false;
  std::memcpy(out, &(block->*field), sizeof(Record));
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
  std::memcpy(&(block->*field), &value, sizeof(Record));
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
  block->optionsChanged = false;
  return changed;
}
