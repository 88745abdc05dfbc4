// The layout of the shared block "SondrelAPIDLL" that every process loading the exchange library
// maps. Unrelated processes read it, so every offset is fixed and checked below.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "SondrelAPI/MsgTemplate.h"
#include "SondrelAPI/OptionRecords.h"

inline constexpr const char* kSharedBlockName = "SondrelAPIDLL";

inline constexpr int kRingEntries = 30;
inline constexpr int kValueSlots = 50;
inline constexpr int kImageSlots = 3;
inline constexpr std::size_t kImageHeaderBytes = 184;  // one ImageDataEx
inline constexpr std::size_t kPixelSlotBytes = 6'250'000;
inline constexpr std::size_t kCalibrationBytes = 736;  // the calibration object CCalibration

inline constexpr double kDisplayWidthMm = 285.0;
inline constexpr double kDisplayHeightMm = 215.0;
inline constexpr double kInitialDistance = 1000.0;

struct SharedBlock {
  MsgTemplate ring[kRingEntries];
  double sharedDoubles[kValueSlots];
  std::int32_t sharedLongs[kValueSlots];
  std::int32_t ringReadIndex;   // 0..29; the ring is empty when read == write
  std::int32_t ringWriteIndex;  // 0..29
  bool copyPixels;              // the image writer copies pixels into the slots
  bool optionsChanged;          // some option record was written since the tracker last looked
  std::uint8_t padding3CA[2];
  std::int32_t calibrationRecordId;   // key of the calibration in the calibration file
  std::int32_t imageWriteSlot;        // 0..2
  std::int32_t imageReadSlot;         // 0..2
  std::int32_t imageLatestSlot;       // 0..2
  std::uint32_t recordsBeingWritten;  // bit n: option record n is being written (see below)
  alignas(8) std::uint8_t imageHeaders[kImageSlots][kImageHeaderBytes];
  std::uint8_t pixelSlots[kImageSlots][kPixelSlotBytes];  // 8 bits a pixel, row after row
  std::uint32_t imageEvent;  // non-zero once the constructing process created the image event
  std::uint8_t padding11E203C[4];
  alignas(8) std::uint8_t calibration[kCalibrationBytes];  // filled by constructCalibrationInPlace
  double displayWidthMm;
  double displayHeightMm;
  ClickingOptions clickingOptions;
  CalibrationOptions calibrationOptions;
  ProcessingOptions processingOptions;
  CameraOptions cameraOptions;
  ToolbarOptions toolbarOptions;
  std::uint32_t clickWindow;  // X11 window id of a client that wants click messages; 0: none
  std::uint32_t clickSingleMessage;
  std::uint32_t clickDoubleMessage;
  std::int32_t serialNumberCache;
  // The three switches and a spare byte form one aligned word, written whole (customGpioWord).
  alignas(4) bool customGpio[3];
  std::uint8_t padding11E23BF;
  std::int32_t eyeControl;  // non-zero while the tracker's eye control is on
  std::uint8_t padding11E23C4[4];
  double focus;
  double distance;
};

static_assert(sizeof(SharedBlock) == 18'752'472);
static_assert(offsetof(SharedBlock, ring) == 0x000000);
static_assert(offsetof(SharedBlock, sharedDoubles) == 0x000168);
static_assert(offsetof(SharedBlock, sharedLongs) == 0x0002F8);
static_assert(offsetof(SharedBlock, ringReadIndex) == 0x0003C0);
static_assert(offsetof(SharedBlock, ringWriteIndex) == 0x0003C4);
static_assert(offsetof(SharedBlock, copyPixels) == 0x0003C8);
static_assert(offsetof(SharedBlock, optionsChanged) == 0x0003C9);
static_assert(offsetof(SharedBlock, calibrationRecordId) == 0x0003CC);
static_assert(offsetof(SharedBlock, imageWriteSlot) == 0x0003D0);
static_assert(offsetof(SharedBlock, imageReadSlot) == 0x0003D4);
static_assert(offsetof(SharedBlock, imageLatestSlot) == 0x0003D8);
static_assert(offsetof(SharedBlock, recordsBeingWritten) == 0x0003DC);
static_assert(offsetof(SharedBlock, imageHeaders) == 0x0003E0);
static_assert(offsetof(SharedBlock, pixelSlots) == 0x000608);
static_assert(offsetof(SharedBlock, imageEvent) == 0x11E2038);
static_assert(offsetof(SharedBlock, calibration) == 0x11E2040);
static_assert(offsetof(SharedBlock, displayWidthMm) == 0x11E2320);
static_assert(offsetof(SharedBlock, displayHeightMm) == 0x11E2328);
static_assert(offsetof(SharedBlock, clickingOptions) == 0x11E2330);
static_assert(offsetof(SharedBlock, calibrationOptions) == 0x11E2358);
static_assert(offsetof(SharedBlock, processingOptions) == 0x11E2360);
static_assert(offsetof(SharedBlock, cameraOptions) == 0x11E2378);
static_assert(offsetof(SharedBlock, toolbarOptions) == 0x11E23A0);
static_assert(offsetof(SharedBlock, clickWindow) == 0x11E23AC);
static_assert(offsetof(SharedBlock, clickSingleMessage) == 0x11E23B0);
static_assert(offsetof(SharedBlock, clickDoubleMessage) == 0x11E23B4);
static_assert(offsetof(SharedBlock, serialNumberCache) == 0x11E23B8);
static_assert(offsetof(SharedBlock, customGpio) == 0x11E23BC);
static_assert(offsetof(SharedBlock, padding11E23BF) == 0x11E23BF);
static_assert(offsetof(SharedBlock, eyeControl) == 0x11E23C0);
static_assert(offsetof(SharedBlock, focus) == 0x11E23C8);
static_assert(offsetof(SharedBlock, distance) == 0x11E23D0);

// Whether the pixel slots still need zeroing. A fresh section is zero-filled already, and
// writing 18.75 MB of zeros into it would only make the system commit that memory.
enum class PixelSlots { Clear, AlreadyZero };

// Resets the block in place as the first mapper and the winning tracker do: ring and indices,
// value slots, copy-pixels flag, calibration record id, image slot indices and pixels, display
// size, focus 0.0 and distance 1000.0, click registration, serial cache, GPIO switches and eye
// control. The option records, the options-changed flag, the image headers and the calibration
// slot are left alone (the caller builds the calibration object and the image event). It is the
// parts below one after another; a block that other processes use is reset part by part, each
// guarded part under its own named mutex.
void resetSharedBlock(SharedBlock& block, PixelSlots pixels = PixelSlots::Clear);

// The parts that no named mutex guards: copy-pixels flag, calibration record id, image slot
// indices and pixels, display size, serial cache and eye control.
void resetUnguardedParts(SharedBlock& block, PixelSlots pixels);
// The guarded parts, each under the mutex named beside it.
void resetRing(SharedBlock& block);               // message buffer
void resetDoubles(SharedBlock& block);            // double buffer
void resetLongs(SharedBlock& block);              // long buffer
void resetFocusAndDistance(SharedBlock& block);   // focus and distance
void resetClickRegistration(SharedBlock& block);  // click registration
void resetCustomGpio(SharedBlock& block);         // custom GPIO

// The option records in block order; bit (1 << n) of recordsBeingWritten belongs to record n.
enum class OptionRecordIndex : unsigned { Clicking, Calibration, Processing, Camera, Toolbar };

// A writer marks an option record before it copies the record in and unmarks it once the record
// is whole; both happen under the record's mutex, so a reader that holds the mutex and sees the
// mark knows that a writer died in the middle of the copy. The marks are kept when the block is
// rebuilt, as the records are. Marking and unmarking are sequentially consistent read-modify-
// writes, which no store of the record passes.
inline std::uint32_t recordBit(OptionRecordIndex record) {
  return 1u << static_cast<unsigned>(record);
}
inline void beginRecordWrite(SharedBlock& block, OptionRecordIndex record) {
  std::atomic_ref<std::uint32_t>(block.recordsBeingWritten).fetch_or(recordBit(record));
}
inline void endRecordWrite(SharedBlock& block, OptionRecordIndex record) {
  std::atomic_ref<std::uint32_t>(block.recordsBeingWritten).fetch_and(~recordBit(record));
}
inline bool recordHalfWritten(SharedBlock& block, OptionRecordIndex record) {
  return (std::atomic_ref<std::uint32_t>(block.recordsBeingWritten).load() & recordBit(record)) !=
         0;
}

// The GPIO switches travel as one word: byte n of it (in memory order) is switch n, the fourth
// byte is spare. A setter builds the new word under the switches' mutex and stores it whole, so
// the tracker's frame thread can take all three with one load and never wait for the mutex.
using GpioWord = std::uint32_t;
static_assert(sizeof(GpioWord) == sizeof SharedBlock::customGpio + 1);
static_assert(offsetof(SharedBlock, customGpio) % alignof(GpioWord) == 0);
inline GpioWord loadGpioWord(const SharedBlock& block) {
  return __atomic_load_n(reinterpret_cast<const GpioWord*>(block.customGpio), __ATOMIC_ACQUIRE);
}
inline void storeGpioWord(SharedBlock& block, GpioWord word) {
  __atomic_store_n(reinterpret_cast<GpioWord*>(block.customGpio), word, __ATOMIC_RELEASE);
}
