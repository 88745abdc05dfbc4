// libFuzzer entry point: a key macro as a layout's CUSTOM_ACTION may hold it; every key pressed
// must be released once the macro ends, in reverse order, and no step is key 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KeyMacro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString macro =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<VKeyCode> down;
  for (const ravix::KeyMacroStep& step : ravix::keyMacroSteps(macro)) {
    if (step.kind == ravix::KeyMacroStep::Kind::Pause) continue;
    if (step.key == 0) std::abort();
    if (step.kind == ravix::KeyMacroStep::Kind::Press) {
      down.push_back(step.key);
    } else {
      if (down.empty() || down.back() != step.key) std::abort();
      down.pop_back();
    }
  }
  if (!down.empty()) std::abort();
  return 0;
}
