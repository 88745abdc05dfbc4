// Names of the named objects' open and wait results and of the instance lock's states, for readable assertions in the tests and
// for the answers of ipc_helper, which does not link the test framework.
#pragma once

#include "platform/InstanceLock.h"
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

inline const char* toString(InstanceLockStatus status) {
  switch (status) {
    case InstanceLockStatus::Held:
      return "Held";
    case InstanceLockStatus::HeldElsewhere:
      return "HeldElsewhere";
    case InstanceLockStatus::OpenFailed:
      return "OpenFailed";
    case InstanceLockStatus::LockFailed:
      return "LockFailed";
    case InstanceLockStatus::Released:
      return "Released";
  }
  return "?";
}

}  // namespace platform::testing
