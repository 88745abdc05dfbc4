// Exports that tell the tracker from its clients: becoming the tracker, asking whether one runs,
// the internal-side mark and the interface version.
#include "ExchangeState.h"
#include "NamedObjectNames.h"
#include "SondrelAPI.h"

bool CreateNamedMutex() {
  try {
    return exchangeState().becomeTracker();
  } catch (...) {
    return false;
  }
}

bool GetVistrelOnFlag() {
  try {
    const platform::NamedMutex tracker = platform::NamedMutex::openExisting(kTrackerMutexName);
    return tracker.status() != platform::OpenStatus::NotFound;
  } catch (...) {
    return true;  // cannot tell: as for any other failure to open, assume a tracker runs
  }
}

void SetAsInternal(bool internal) { exchangeState().setInternal(internal); }

double GetSDKVersion() { return 5.6; }
