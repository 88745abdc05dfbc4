// eyeproc's allocation functions. A run's large blocks (128 KiB or more: the image processor,
// the frame's pixels, the pupil finder's symmetry-line tables) are allocated at start and kept to
// the end; they are laid side by side in one region asked for in 2 MB pages, so that a run takes a
// few huge-page faults for them instead of one fault for each 4 KiB page, and clears no more
// memory than they fill. On a virtual machine a page's first touch is dear (20-100 us a fault
// under load). Smaller blocks come from the heap as before. Linked into eyeproc alone.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kLeastLargeBlockBytes = 128u << 10;
constexpr std::size_t kHugePageBytes = 2u << 20;
// Address space only: a page of it costs nothing until it is touched.
constexpr std::size_t kRegionBytes = 256u << 20;
constexpr std::size_t kBlockAlignment = 64;

// The region of large blocks: taken in order; the newest block given back is taken again, any
// other stays unused until the process ends (a run frees its large blocks only at its end, or
// when a frame of another size replaces the frame buffer). When the region is full or was refused,
// large blocks come from the heap.
class LargeBlockRegion {
 public:
  LargeBlockRegion() {
    void* region = mmap(nullptr, kRegionBytes + kHugePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) return;
    const auto address = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t aligned = (address + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    start_ = reinterpret_cast<std::byte*>(aligned);
    madvise(start_, kRegionBytes, MADV_HUGEPAGE);  // a hint: without it the pages are small
  }

  void* take(std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t rounded = (bytes + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    if (start_ == nullptr || rounded < bytes || rounded > kRegionBytes - used_) return nullptr;
    newest_ = used_;
    used_ += rounded;
    return start_ + newest_;
  }

  bool holds(const void* memory) const {
    const auto* bytes = static_cast<const std::byte*>(memory);
    return start_ != nullptr && bytes >= start_ && bytes < start_ + kRegionBytes;
  }

  void give(void* memory) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (static_cast<std::byte*>(memory) == start_ + newest_ && newest_ < used_) used_ = newest_;
  }

 private:
  std::mutex mutex_;
  std::byte* start_ = nullptr;
  std::size_t used_ = 0;
  std::size_t newest_ = 0;
};

// Made at the first allocation, which may come before main, and never destroyed: blocks may be
// freed until the process ends.
LargeBlockRegion& Region() {
  alignas(LargeBlockRegion) static std::byte storage[sizeof(LargeBlockRegion)];
  static LargeBlockRegion* region = new (storage) LargeBlockRegion;
  return *region;
}

// A block aligned to `alignment` (a power of two); std::free releases those not in the region.
void* Allocate(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
  if (bytes == 0) bytes = 1;
  void* memory = nullptr;
  if (bytes >= kLeastLargeBlockBytes && alignment <= kBlockAlignment) {
    memory = Region().take(bytes);
  }
  if (memory == nullptr) {
    memory = alignment <= alignof(std::max_align_t)
                 ? std::malloc(bytes)
                 : std::aligned_alloc(alignment, (bytes + alignment - 1) & ~(alignment - 1));
  }
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* AllocateOrNull(std::size_t bytes, std::size_t alignment) noexcept {
  try {
    return Allocate(bytes, alignment);
  } catch (...) {
    return nullptr;
  }
}

void Free(void* memory) noexcept {
  if (memory == nullptr) return;
  LargeBlockRegion& region = Region();
  if (region.holds(memory)) {
    region.give(memory);
  } else {
    std::free(memory);
  }
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return Allocate(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return Allocate(bytes, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t bytes, const std::nothrow_t& /*tag*/) noexcept {
  return AllocateOrNull(bytes, alignof(std::max_align_t));
}
void* operator new[](std::size_t bytes, const std::nothrow_t& /*tag*/) noexcept {
  return AllocateOrNull(bytes, alignof(std::max_align_t));
}
void* operator new(std::size_t bytes, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept {
  return AllocateOrNull(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept {
  return AllocateOrNull(bytes, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t /*bytes*/) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t /*bytes*/) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t /*bytes*/, std::align_val_t /*alignment*/) noexcept {
  Free(memory);
}
void operator delete[](void* memory, std::size_t /*bytes*/,
                       std::align_val_t /*alignment*/) noexcept {
  Free(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept {
  Free(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
  Free(memory);
}
