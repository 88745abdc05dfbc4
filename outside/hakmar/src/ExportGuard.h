// What every exported entry point of libHakmar shares: no exception leaves it, and the one
// engine it works on.
#pragma once

#include "HakmarLibrary.h"
#include "hakmar/Hakmar.h"

namespace hakmar::exports {

template <class F>
int guarded(F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return HAKMAR_INTERNAL_ERROR;
  }
}

inline Engine& engine() { return HakmarLibrary::instance().engine(); }

}  // namespace hakmar::exports
