// eyeproc's allocation functions: a block of 128 KiB or more (the image processor's symmetry-line
// tables; nothing of that size is allocated per frame) comes in whole 2 MB pages, so that a run
// pays a few huge-page faults at start instead of one fault for each 4 KiB page of its tables.
// Smaller blocks come from the heap as before. Linked into eyeproc alone.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "HugePageMemory.h"

namespace {

constexpr std::size_t kLeastHugeBlockBytes = 128u << 10;

void* Allocate(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* memory =
      bytes >= kLeastHugeBlockBytes ? vistrel::AllocateInHugePages(bytes) : std::malloc(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t& /*tag*/) noexcept {
  try {
    return Allocate(bytes);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return operator new(bytes, tag);
}
// Both kinds of block are released by std::free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*bytes*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*bytes*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
