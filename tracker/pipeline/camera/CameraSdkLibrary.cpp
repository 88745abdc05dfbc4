// Loading a camera SDK by name and resolving its table.
#include "CameraSdkLibrary.h"

namespace vistrel {

bool CameraSdkLibrary::Load() {
  if (tried_) return loaded_;
  tried_ = true;
  library_ = platform::Library::load(windowsName_);
  if (!library_.isLoaded()) {
    errorText_ = library_.errorText();
    return false;
  }
  ResolveEntryPoints();
  if (!missing_.empty()) {
    ClearEntryPoints();
    errorText_ = library_.path() + " lacks the entry point " + missing_;
    library_ = platform::Library();
    return false;
  }
  loaded_ = true;
  return true;
}

}  // namespace vistrel
