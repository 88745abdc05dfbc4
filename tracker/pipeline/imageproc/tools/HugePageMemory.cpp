// Huge-page memory for eyeproc's large buffers.
#include "HugePageMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vistrel {

void* AllocateInHugePages(std::size_t bytes) {
  constexpr std::size_t kHugePageBytes = 2u << 20;
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void* memory = std::aligned_alloc(kHugePageBytes, rounded);
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);  // a hint: may be refused
  return memory;
}

}  // namespace vistrel
