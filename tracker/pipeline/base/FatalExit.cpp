// The tracker's one way out after a fatal error.
#include "FatalExit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Log.h"

namespace vistrel {
namespace {

FatalMessageHandler& Handler() {
  static FatalMessageHandler handler;
  return handler;
}

}  // namespace

void SetFatalMessageHandler(FatalMessageHandler handler) { Handler() = std::move(handler); }

void FatalExit(int exitCode) {
  LogMessage("Vistrel exited with an error code of " + std::to_string(exitCode));
  std::fflush(nullptr);
  // No destructors (other threads may still run), but the handlers registered for a quick exit:
  // the exchange library removes the names this process was the last user of.
  std::quick_exit(exitCode);
}

void FatalError(const FatalMessage& message) {
  if (Handler()) Handler()(message);
  FatalExit(message.exitCode);
}

}  // namespace vistrel
