// The camera's output lines (see OutputLines.h).
#include "OutputLines.h"

#include "OptionCodes.h"

namespace vistrel {

void OutputLines::Update(OutputLinePort& port, bool portExpander,
                         const std::array<std::int32_t, 3>& sources, bool leftFound,
                         bool rightFound) {
  // Maps a source code to the matching eye's found flag; any other code gives the fallback value.
  auto eyeValue = [&](std::int32_t source, bool otherwise) {
    return source == kLineFromLeftEyeFound    ? leftFound
           : source == kLineFromRightEyeFound ? rightFound
                                              : otherwise;
  };
  if (portExpander) {
    const bool b1 = eyeValue(sources[0], false);
    const bool b2 = eyeValue(sources[1], false);
    const auto value = static_cast<std::uint8_t>(0x0C | (b2 ? 2 : 0) | (b1 ? 1 : 0));
    // The stored byte starts at 0 and every value has 0x0C set, so the first update always writes.
    if (value != lastExpanderValue_) port.WritePortExpander(value);
    lastExpanderValue_ = value;
    return;
  }
  std::array<bool, 3> client{};
  port.ClientValues(client[0], client[1], client[2]);
  for (std::size_t i = 0; i < 3; ++i) {
    const bool value = eyeValue(sources[i], client[i]);
    // Previous values start false, so a line that starts off is not written until it first turns
    // on.
    if (value != previous_[i])
      port.WriteCameraRegister(kLineRegisters[i], value ? kLineOn : kLineOff);
    previous_[i] = value;
  }
}

}  // namespace vistrel
