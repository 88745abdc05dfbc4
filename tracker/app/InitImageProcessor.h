// The image processor's set-up for the camera's image, which start-up runs once the image
// buffers exist (search parameters, per-eye finders, image scales). The image processor joins
// the tracker with its own set-up; until then there is nothing to set up here.
#pragma once

namespace vistrel {

class CVideoCap;

void InitImageProcessor(CVideoCap& camera);

}  // namespace vistrel
