// Names of the named objects' open and wait results, for readable assertions in the tests and
// for the answers of ipc_helper, which does not link the test framework.
#pragma once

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

}  // namespace platform::testing
