// libFuzzer entry point: the tracker's start-up file (Startup.vistrel) as it may come from disk,
// decoded; the values taken must be the ones the reader promises to take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "StartupFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vistrel::StartupValues values;
  vistrel::DecodeStartupFile(std::string_view(reinterpret_cast<const char*>(data), size), values);
  if (!vistrel::IsSafeUserFileName(values.currentUserName)) std::abort();
  for (const double v : {values.videoCap.Distance, values.videoCap.FOVXMM, values.videoCap.FOVYMM,
                         values.videoCap.Lens}) {
    if (!std::isfinite(v) || v < 0.0) std::abort();
  }
  return 0;
}
