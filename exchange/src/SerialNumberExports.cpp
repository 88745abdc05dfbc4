// Exports of the camera serial number: the tracker publishes its camera's serial; a client asks
// for it, and without a tracker's answer the camera bus is asked directly.
#include <atomic>

#include "CameraBus.h"
#include "ExchangeState.h"
#include "NullReference.h"
#include "SondrelAPI.h"

void SetSerialNumber(std::int32_t serial) {
  SharedBlock* block = exchangeState().block();
  if (block == nullptr) return;
  std::atomic_ref<std::int32_t>(block->serialNumberCache).store(serial, std::memory_order_relaxed);
}

bool GetSerialNumber(std::int32_t& serial) {
  if (isNullAddress(&serial)) return false;
  serial = 0;
  SharedBlock* block = exchangeState().block();
  if (block == nullptr) return false;
  std::atomic_ref<std::int32_t> cache(block->serialNumberCache);
  const std::int32_t cached = cache.load(std::memory_order_relaxed);
  if (cached != 0 && GetVistrelOnFlag()) {
    serial = cached;
    return true;
  }
  try {
    serial = firstCameraSerialOnBus();
  } catch (...) {
    serial = 0;
  }
  cache.store(serial, std::memory_order_relaxed);
  return serial != 0;
}
