// libFuzzer entry point: a calibration file as it may come from disk, decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CalibrationFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so that a read past its end is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (const std::int32_t tag : {0, 1017}) decodeCalibrationFile(bytes, tag);
  return 0;
}
