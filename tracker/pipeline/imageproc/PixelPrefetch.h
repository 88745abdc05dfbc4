// Asking the processor to bring image rows into its cache ahead of a scan. A camera frame comes
// from memory the cache has not seen, and a scan that walks a window's rows one after another
// would otherwise wait for each row in turn; the hint changes no result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel {

// The cache lines that hold the n pixels p[0..n-1] are fetched for reading. Nothing is read
// through p: any address may be given, and the hint is dropped where no memory is mapped.
inline void PrefetchPixels(const std::uint8_t* p, int n) {
  constexpr std::ptrdiff_t kCacheLineBytes = 64;
  if (n <= 0) return;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{kCacheLineBytes - 1};
  const auto last = reinterpret_cast<std::uintptr_t>(p + n - 1);
  for (std::uintptr_t line = first; line <= last; line += kCacheLineBytes) {
    __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
  }
}

}  // namespace vistrel
