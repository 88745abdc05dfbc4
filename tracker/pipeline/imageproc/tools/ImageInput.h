// The diagnostic tool's image input: PGM files directly, TIFF files (".tif", ".tiff") through
// the tracker's own TIFF binding, which loads libtiff by name when it is first needed.
#pragma once

#include <string>

#include "PgmImage.h"

namespace vistrel {

// Reads an 8-bit grey image of either format; false with a message naming the file otherwise
// (libtiff missing, a file that is not an 8-bit grey image, larger than 25,000,000 pixels...).
bool ReadImageFile(const std::string& path, GreyImage& image, std::string& error);

}  // namespace vistrel
