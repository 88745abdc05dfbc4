// The process's frozen image (see FrozenFrame.h).
#include "FrozenFrame.h"

namespace vistrel {

FrozenFrame& ProcessFrozenFrame() {
  static FrozenFrame frozen;
  return frozen;
}

}  // namespace vistrel
