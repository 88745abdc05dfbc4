// Test-control settings of the simulated devices.
#include "SimConfig.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace sondrel2 {
namespace {

// Each name below is read as this prefix plus the name, e.g. SONDREL2_SIM_FPS.
constexpr const char* kPrefix = "SONDREL2_SIM_";
// The names fromEnvironment looks up; set() needs a branch for each, or the variable is refused as
// unknown.
constexpr const char* kNames[] = {"DEVICES",          "MODEL",         "FPS",
                                  "START_DELAY_MS",   "START_RESULT",  "REGISTERS",
                                  "CALIBRATE_ERRORS", "NOISE",         "STOP_DELAY_MS",
                                  "FRAME_DELAY_MS",   "FRAME_HOLD_MS", "FRAME_HOLD_THREAD",
                                  "LOG_FILE"};

// Decimal, or hexadecimal after a 0x/0X prefix; the whole text must be digits and the result
// within [low, high]. "0x1F" gives 31; "0x" alone is too short for the prefix test, so it is read
// as decimal and fails at the 'x'; an overflow comes back as an error from from_chars.
std::optional<long long> parseInteger(const std::string& text, long long low, long long high) {
  long long value = 0;
  int base = 10;
  const char* first = text.data();
  const char* last = first + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    first += 2;
  }
  auto [end, error] = std::from_chars(first, last, value, base);
  if (error != std::errc() || end != last || first == last || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// from_chars reads the C-locale form whatever the process locale; !(value >= low) and !(value <=
// high) also refuse NaN, which compares false both ways.
std::optional<double> parseReal(const std::string& text, double low, double high) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || !(value >= low) ||
      !(value <= high)) {
    return std::nullopt;
  }
  return value;
}

// Always at least one part: an empty text gives one empty part, "a;;b" gives "a", "", "b", and a
// trailing separator gives a trailing empty part.
std::vector<std::string> splitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// "address=value,..." with a value containing '.' taken as a float's bits.
std::optional<std::map<std::uint32_t, std::uint32_t>> parseRegisters(const std::string& text) {
  std::map<std::uint32_t, std::uint32_t> registers;
  // An empty text is a valid, empty set of presets, so setting REGISTERS to "" clears them.
  if (text.empty()) return registers;
  for (const std::string& item : splitOn(text, ',')) {
    std::size_t equals = item.find('=');
    if (equals == std::string::npos) return std::nullopt;
    // Addresses take either base, e.g. "0x10=0.5,17=0x3F800000".
    auto address = parseInteger(item.substr(0, equals), 0, 0xFFFFFFFFll);
    std::string valueText = item.substr(equals + 1);
    std::optional<std::uint32_t> value;
    // A '.' marks a float whose 32-bit pattern becomes the register value, so "0x10=1.0" stores
    // 0x3F800000; the bounds keep the cast to float in range, and "1e3" without a '.' goes to the
    // integer parse and fails.
    if (valueText.find('.') != std::string::npos) {
      if (auto real = parseReal(valueText, -3.4e38, 3.4e38)) {
        value = std::bit_cast<std::uint32_t>(static_cast<float>(*real));
      }
    } else if (auto integer = parseInteger(valueText, 0, 0xFFFFFFFFll)) {
      value = static_cast<std::uint32_t>(*integer);
    }
    // One bad item fails the whole text, so set() keeps the previous presets.
    if (!address || !value) return std::nullopt;
    // A repeated address keeps its last value.
    registers[static_cast<std::uint32_t>(*address)] = *value;
  }
  return registers;
}

}  // namespace

// Starts from the defaults; each variable present goes through set(), so one that does not parse
// leaves its default in place.
SimConfig SimConfig::fromEnvironment() {
  SimConfig config;
  for (const char* name : kNames) {
    std::string variable = std::string(kPrefix) + name;
    if (const char* value = std::getenv(variable.c_str())) config.set(name, value);
  }
  return config;
}

bool SimConfig::set(const std::string& name, const std::string& value) {
  // Each branch parses into a local first and assigns only on success, which keeps the promise
  // that a refused value changes nothing.
  if (name == "DEVICES") {
    auto count = parseInteger(value, 0, 16);
    if (!count) return false;
    deviceCount = static_cast<int>(*count);
  } else if (name == "MODEL") {
    // Semicolon-separated, one name per device index; every name must be 1 to 127 characters, so
    // "" or "A;;B" is refused.
    auto names = splitOn(value, ';');
    for (const std::string& model : names) {
      if (model.empty() || model.size() > 127) return false;
    }
    models = names;
  } else if (name == "FPS") {
    auto fps = parseReal(value, 1, 1000);
    if (!fps) return false;
    framesPerSecond = *fps;
  } else if (name == "START_DELAY_MS") {
    auto delay = parseInteger(value, 0, 600000);
    if (!delay) return false;
    startDelayMs = static_cast<int>(*delay);
  } else if (name == "STOP_DELAY_MS") {
    auto delay = parseInteger(value, 0, 600000);
    if (!delay) return false;
    stopDelayMs = static_cast<int>(*delay);
  } else if (name == "FRAME_DELAY_MS") {
    auto delay = parseInteger(value, 0, 600000);
    if (!delay) return false;
    frameDelayMs = static_cast<int>(*delay);
  } else if (name == "FRAME_HOLD_MS") {
    auto hold = parseInteger(value, 0, 600000);
    if (!hold) return false;
    frameHoldMs = static_cast<int>(*hold);
  } else if (name == "FRAME_HOLD_THREAD") {
    // Longer names are refused because they could never equal the system's 15-character thread
    // names.
    if (value.size() > 15) return false;
    frameHoldThread = value;
  } else if (name == "LOG_FILE") {
    // Any text is accepted, the empty one included.
    logFile = value;
  } else if (name == "START_RESULT") {
    auto result = parseInteger(value, 0, 1000);
    if (!result) return false;
    startResult = static_cast<int>(*result);
  } else if (name == "REGISTERS") {
    auto parsed = parseRegisters(value);
    if (!parsed) return false;
    registers = *parsed;
  } else if (name == "CALIBRATE_ERRORS") {
    auto count = parseInteger(value, 0, 1000000);
    if (!count) return false;
    calibrateErrors = static_cast<int>(*count);
  } else if (name == "NOISE") {
    auto noise = parseReal(value, 0, 100);
    if (!noise) return false;
    noiseFactor = *noise;
  } else {
    return false;
  }
  return true;
}

std::string SimConfig::modelFor(int index) const {
  // With an empty list every device gets the default name.
  if (models.empty()) return "Orrin Sim";
  // Indexes past the list reuse the last name: models {"A", "B"} give "B" for index 5. A negative
  // index converts to a huge size_t and also picks the last.
  return models[std::min<std::size_t>(index, models.size() - 1)];
}

}  // namespace sondrel2
