// The image processor's start-up set-up: nothing yet.
#include "app/InitImageProcessor.h"

namespace vistrel {

void InitImageProcessor(CVideoCap&) {}

}  // namespace vistrel
