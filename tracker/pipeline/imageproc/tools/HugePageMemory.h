// Memory for eyeproc's large buffers (the image processor, the frame's pixels) in whole 2 MB
// pages where the system gives them on request. A run touches such a buffer's pages once each at
// start; on a virtual machine a fault for a new small page is dear, and one 2 MB page replaces 512
// of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vistrel {

// At least `bytes` bytes, aligned to and rounded up to whole 2 MB pages, asked for as huge pages
// (without them, the pages are small); freed with std::free. Null when there is no memory.
void* AllocateInHugePages(std::size_t bytes);

// The allocator of a buffer that may be large: from AllocateInHugePages from 1 MB on, from the
// heap below. Growing the buffer leaves its new elements uninitialised (default-initialised), as
// every reader of a frame writes each pixel it keeps: no pass that fills it first.
template <typename T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    void* memory = bytes >= kLeastHugeBytes ? AllocateInHugePages(bytes) : std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t /*count*/) noexcept { std::free(memory); }

  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }

 private:
  static constexpr std::size_t kLeastHugeBytes = 1u << 20;
};

// A frame's pixels.
using PixelBuffer = std::vector<std::uint8_t, HugePageAllocator<std::uint8_t>>;

}  // namespace vistrel
