// Names of the X11 platform results for logs.
#include "platform/x11/X11Result.h"

namespace platform {

// Each enumerator has its own text. The return after the switch covers a value outside the
// enumerators, for example one cast from an integer.
std::string_view toString(X11Result result) {
  switch (result) {
    case X11Result::Ok:
      return "ok";
    case X11Result::NoDisplay:
      return "no display";
    case X11Result::NoSuchWindow:
      return "no such window";
    case X11Result::NoExtension:
      return "missing X extension";
    case X11Result::UnknownKey:
      return "unknown key";
    case X11Result::Failed:
      return "failed";
    case X11Result::Refused:
      return "refused";
  }
  return "unknown result";
}

}  // namespace platform
