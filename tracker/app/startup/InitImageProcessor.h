// The tracker's image processor and its start-up set-up: the processor works on the camera
// layer's frames and hands eye vectors to the exchange library's calibration engine. Start-up
// sets it up once the image buffers exist (field of view, image orientation, search parameters,
// per-eye finders and image scales for the camera's image size); a table that cannot be built
// for that size ends the program with its code (7, 8 or 10) after its message.
#pragma once

namespace vistrel {

class CImageProc;
class CVideoCap;

// The process-wide image processor, over the process-wide camera.
CImageProc& ProcessImageProc();

// Sets the processor up for the camera's image and stored field of view.
void InitImageProcessor(CVideoCap& camera);

}  // namespace vistrel
