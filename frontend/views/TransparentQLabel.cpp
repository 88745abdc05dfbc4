// The distance-bar LED label.
#include "TransparentQLabel.h"

namespace ravix {

TransparentQLabel::~TransparentQLabel() = default;

}  // namespace ravix
