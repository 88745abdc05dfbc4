// Clamping, the binning rule and the comparison of live options blocks, over the key table.
#include "ValidateOptions.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "SettingsKeys.h"

namespace vistrel {
namespace {

// The sensor's full height in pixels; ValidateOptions keeps it unrounded.
constexpr std::int32_t kMaxHeightPix = 1944;

// Plain less-than and greater-than tests, so a NaN passes through unchanged; ClampField therefore
// catches NaN doubles before calling it.
template <typename Value>
Value Clamp(Value value, Value low, Value high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Clamps one ranged field in place at the key's offset, casting the table's double bounds to the
// field's own type first.
void ClampField(LiveOptions& block, const SettingKey& key) {
  switch (key.type) {
    case SettingType::kInt32:
      WriteField(block, key,
                 Clamp(ReadField<std::int32_t>(block, key), static_cast<std::int32_t>(key.low),
                       static_cast<std::int32_t>(key.high)));
      break;
    case SettingType::kUInt32:
      WriteField(block, key,
                 Clamp(ReadField<std::uint32_t>(block, key), static_cast<std::uint32_t>(key.low),
                       static_cast<std::uint32_t>(key.high)));
      break;
    case SettingType::kDouble: {
      const double value = ReadField<double>(block, key);
      WriteField(block, key, std::isnan(value) ? key.low : Clamp(value, key.low, key.high));
      break;
    }
    case SettingType::kBool:
      break;
  }
}

// Maps any binning onto -4, -2, -1, 1, 2, 4: for example 7 becomes 4, -9 becomes -4, -3 becomes
// -2, and -1 stays.
std::int32_t ValidBinning(std::int32_t binning) {
  if (binning == 0) return 1;
  if (binning == -3) return -2;
  if (binning == 3) return 2;
  return Clamp(binning, -4, 4);
}

bool FieldsEqual(const LiveOptions& a, const LiveOptions& b, const SettingKey& key) {
  switch (key.type) {
    case SettingType::kBool:
      // Booleans compare as single bytes; both 32-bit types compare as int32, which gives the same
      // answer for equal bits.
      return ReadField<std::uint8_t>(a, key) == ReadField<std::uint8_t>(b, key);
    case SettingType::kInt32:
    case SettingType::kUInt32:
      return ReadField<std::int32_t>(a, key) == ReadField<std::int32_t>(b, key);
    case SettingType::kDouble:
      // Exact comparison: a NaN in either block makes the blocks unequal, even when both hold NaN.
      return ReadField<double>(a, key) == ReadField<double>(b, key);
  }
  return false;
}

}  // namespace

std::int32_t BinningStepPix(std::int32_t binning) {
  return 8 * (binning == 0 ? 1 : std::abs(binning));
}

void ValidateOptions(LiveOptions& block) {
  for (const SettingKey& key : SettingKeys()) {
    if (key.ranged) ClampField(block, key);
  }
  // Binning is fixed before the step is taken from it: binning 3 becomes 2, so the step is 16
  // pixels and a width of 1000 becomes 992.
  block.CustomParams_Binning = ValidBinning(block.CustomParams_Binning);
  const std::int32_t step = BinningStepPix(block.CustomParams_Binning);
  block.CustomParams_CustomWidth = block.CustomParams_CustomWidth / step * step;
  // The sensor's whole height is kept as it is: 1944 is no multiple of the larger steps, and
  // rounding it down would cut rows off the only height that shows the whole sensor.
  std::int32_t height = block.CustomParams_CustomHeight >= kMaxHeightPix
                            ? kMaxHeightPix
                            : block.CustomParams_CustomHeight / step * step;
  // A height below one step (10 with step 16 rounds to 0) is raised to that step, so the height is
  // never 0.
  if (height < step) height = step;
  block.CustomParams_CustomHeight = height;
}

bool OptionsEqual(const LiveOptions& a, const LiveOptions& b) {
  for (const SettingKey& key : SettingKeys()) {
    const std::string_view name = key.name;
    if (name == "CustomParams_DoAdditionalProcessing" || name == "CustomParams_UseMedianFilter" ||
        name == "CustomParams_ImageSource" || name == "CustomParams_UserDistance") {
      continue;
    }
    if (!FieldsEqual(a, b, key)) return false;
  }
  return true;
}

}  // namespace vistrel
