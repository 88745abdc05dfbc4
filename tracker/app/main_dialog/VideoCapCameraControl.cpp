// The main window's camera control over CVideoCap.
#include "VideoCapCameraControl.h"

#include "CVideoCap.h"

namespace vistrel {

std::int32_t VideoCapCameraControl::DeviceKind() { return camera_.currentRow().kind; }
bool VideoCapCameraControl::Stop() { return camera_.StopCamera(camera_.currentIndex()); }
bool VideoCapCameraControl::Initialize() { return camera_.InitializeCamera(); }
bool VideoCapCameraControl::Connect() { return camera_.ConnectCamera(camera_.currentIndex()); }

}  // namespace vistrel
