// Names of the named objects' open and wait results and of the file locks' states, for readable
// assertions in the tests and for the answers of ipc_helper, which does not link the test
// framework.
#pragma once

#include "platform/FileLock.h"
#include "platform/IpcTypes.h"

namespace platform::testing {

inline const char* toString(OpenStatus status) {
  switch (status) {
    case OpenStatus::Created:
      return "Created";
    case OpenStatus::OpenedExisting:
      return "OpenedExisting";
    case OpenStatus::NotFound:
      return "NotFound";
    case OpenStatus::InvalidName:
      return "InvalidName";
    case OpenStatus::Failed:
      return "Failed";
    case OpenStatus::ForeignObject:
      return "ForeignObject";
  }
  return "?";
}

inline const char* toString(WaitResult result) {
  switch (result) {
    case WaitResult::Acquired:
      return "Acquired";
    case WaitResult::Abandoned:
      return "Abandoned";
    case WaitResult::TimedOut:
      return "TimedOut";
    case WaitResult::Failed:
      return "Failed";
  }
  return "?";
}

inline const char* toString(FileLockStatus status) {
  switch (status) {
    case FileLockStatus::Held:
      return "Held";
    case FileLockStatus::HeldElsewhere:
      return "HeldElsewhere";
    case FileLockStatus::OpenFailed:
      return "OpenFailed";
    case FileLockStatus::LockFailed:
      return "LockFailed";
    case FileLockStatus::Released:
      return "Released";
  }
  return "?";
}

}  // namespace platform::testing
