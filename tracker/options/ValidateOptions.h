// Validation and comparison of live options blocks: the clamps that every load and every pull
// of options from client programs applies, the camera binning rule, and the change test of the
// Users page.
#pragma once

#include <cstdint>

#include "LiveOptions.h"

namespace vistrel {

// Clamps every field of the block to its valid range (SettingKeys(); unsigned fields compare as
// unsigned, a NaN becomes the lower bound), every control-disable entry to 0..2, and applies the
// binning rule: the binning becomes one of -4, -2, -1, 1, 2, 4 (0 counts as 1, -3 becomes -2,
// 3 becomes 2, below -4 is -4, above 4 is 4); width and height are cut down to whole multiples
// of BinningStepPix, and the height is then limited to 1944 and at least one step. Booleans and
// CustomParams_UserDistance are not touched.
void ValidateOptions(LiveOptions& block);

// 8 x |binning| pixels: the unit the camera geometry is rounded to. A binning of 0 counts as 1,
// so the result is never 0.
std::int32_t BinningStepPix(std::int32_t binning);

// True when the two blocks are equal in every settings field (doubles compared exactly, every
// control-disable entry included) except CustomParams_DoAdditionalProcessing,
// CustomParams_UseMedianFilter, CustomParams_ImageSource and CustomParams_UserDistance.
bool OptionsEqual(const LiveOptions& a, const LiveOptions& b);

}  // namespace vistrel
