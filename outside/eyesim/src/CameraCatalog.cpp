// The catalogue of simulated camera models and the EYESIM_CAMERAS parser. FlyCapture models have
// 3.75 um pixels and the Sumix sensor 2.2 um, the pitches the tracker's video hardware
// configuration assumes, so its computed pixel density matches the simulated one.
#include "eyesim/CameraCatalog.h"

#include <charconv>
#include <cstdlib>

namespace eyesim {

namespace {

SimulatedCamera model(CameraSdk sdk, const char* name, int width, int height, double pitchUm,
                      double fps) {
  SimulatedCamera c;
  c.sdk = sdk;
  c.model.name = name;
  c.model.widthPix = width;
  c.model.heightPix = height;
  c.model.pixelPitchMm = pitchUm / 1000.0;
  c.fullFrameRate = fps;
  return c;
}

// Strips only spaces and tabs, not other whitespace.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Keeps empty parts: "a,,b" gives "a", "", "b", and an empty string gives one empty part. So
// parts[0] always exists in parseCameraList.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? s.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Succeeds only if the whole text is a number greater than zero; trailing characters fail. *out
// may be written even when the result is false.
bool toDouble(std::string_view s, double* out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size() && *out > 0.0;
}

// The whole non-empty text must parse as T with nothing left over. The explicit empty check makes
// "" an error rather than a zero.
template <typename T>
bool toUnsigned(std::string_view s, T* out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Applies one key=value; returns an error text or "".
struct Given {
  // Records which settings an entry gave explicitly, so parseCameraList derives only the missing
  // ones (size is checked, sensor text and serial are filled in).
  bool size = false;
  bool serial = false;
  bool sensor = false;
};

// For example, Sumix at 2592x1944 gives "CMOS 2592x1944", and FlyCapture at 1280x960 gives "Mono
// CCD 1280x960".
std::string sensorTextFor(const SimulatedCamera& c) {
  return (c.sdk == CameraSdk::Sumix ? "CMOS " : "Mono CCD ") + std::to_string(c.model.widthPix) +
         "x" + std::to_string(c.model.heightPix);
}

// Splits at the first '=', so the value may itself contain '='. Keys match exactly after trimming.
// Returns "" on success or a message naming the value and its allowed range.
std::string applySetting(std::string_view setting, SimulatedCamera* c, Given* given) {
  const std::size_t eq = setting.find('=');
  if (eq == std::string_view::npos) return "'" + std::string(setting) + "' is not key=value";
  const std::string_view key = trim(setting.substr(0, eq));
  const std::string_view value = trim(setting.substr(eq + 1));
  const std::string bad = "bad value '" + std::string(value) + "' for " + std::string(key);
  double number = 0.0;
  if (key == "sdk") {
    if (value == "flycapture")
      c->sdk = CameraSdk::FlyCapture;
    else if (value == "sumix")
      c->sdk = CameraSdk::Sumix;
    else
      return bad + " (flycapture or sumix)";
  } else if (key == "size") {
    // Expects a lowercase 'x' between width and height, e.g. "640x480"; each side must lie in
    // 16..8192.
    const std::size_t x = value.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !toUnsigned(value.substr(0, x), &w) ||
        !toUnsigned(value.substr(x + 1), &h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
      return bad + " (WxH, 16..8192)";
    }
    c->model.widthPix = w;
    c->model.heightPix = h;
    given->size = true;
  } else if (key == "sensor") {
    c->sensorText = std::string(value);
    given->sensor = true;
  } else if (key == "serial") {
    // Parses straight into the camera; zero is rejected.
    if (!toUnsigned(value, &c->serialNumber) || c->serialNumber == 0) return bad;
    given->serial = true;
  } else if (key == "lens") {
    if (!toDouble(value, &number) || number < 1.0 || number > 200.0) return bad + " (1..200 mm)";
    c->model.focalLengthMm = number;
  } else if (key == "distance") {
    if (!toDouble(value, &number) || number < 100.0 || number > 3000.0)
      return bad + " (100..3000 mm)";
    c->model.workingDistanceMm = number;
  } else if (key == "pitch") {
    if (!toDouble(value, &number) || number < 0.5 || number > 50.0) return bad + " (0.5..50 um)";
    // Given in micrometres like the catalogue, stored in millimetres.
    c->model.pixelPitchMm = number / 1000.0;
  } else if (key == "fps") {
    if (!toDouble(value, &number) || number < 1.0 || number > 1000.0) return bad + " (1..1000)";
    c->fullFrameRate = number;
  } else if (key == "fail") {
    if (value == "open")
      c->fault = CameraFault::Open;
    else if (value == "grab")
      c->fault = CameraFault::Grab;
    else
      return bad + " (open or grab)";
  } else if (key == "roi") {
    if (value != "0" && value != "1") return bad + " (0 or 1)";
    c->embedsWindowPosition = value == "1";
  } else if (key == "repeat") {
    // A value below 2 is rejected.
    if (!toUnsigned(value, &c->repeatEvery) || c->repeatEvery < 2) return bad + " (2 or more)";
  } else {
    return "unknown setting '" + std::string(key) + "'";
  }
  return "";
}

}  // namespace

// Each call builds a fresh copy, so callers may change the entries.
std::vector<SimulatedCamera> knownCameraModels() {
  const CameraSdk fly = CameraSdk::FlyCapture;
  std::vector<SimulatedCamera> models = {
      model(fly, "Dragonfly2 DR2-13S2M", 1280, 960, 3.75, 30.0),
      model(fly, "Chameleon CMLN-13S2M", 1280, 960, 3.75, 18.0),
      model(fly, "Grasshopper GRAS-14S5M", 1280, 1024, 3.75, 30.0),
      model(fly, "Grasshopper GRAS-50S5M", 2448, 2048, 3.75, 15.0),
      model(fly, "Flea2 FL2-20S4M", 1624, 1224, 3.75, 30.0),
      model(fly, "Grasshopper FL2G-50S5M", 2448, 2048, 3.75, 15.0),
      model(fly, "Dragonfly2 VGA", 640, 480, 3.75, 60.0),
      model(fly, "Dragonfly2 XGA", 1024, 768, 3.75, 30.0),
      model(fly, "Dragonfly VGA", 640, 480, 3.75, 30.0),
      model(fly, "Dragonfly XGA", 1024, 768, 3.75, 15.0),
      model(CameraSdk::Sumix, "SMX-11MX", 2592, 1944, 2.2, 40.0),
  };
  return models;
}

// Entries are separated by ',' and settings within an entry by ';', e.g. "Dragonfly2
// VGA;serial=5,Custom;size=800x600;sdk=sumix". Blank text means kDefaultCamera, and "none" means
// no cameras and no error. The first bad entry stops parsing: error is set and the cameras already
// accepted stay in the result.
CameraListResult parseCameraList(std::string_view text) {
  CameraListResult result;
  text = trim(text);
  if (text.empty()) text = kDefaultCamera;
  if (text == "none") return result;
  const std::vector<SimulatedCamera> known = knownCameraModels();
  // The next automatic serial per SDK, index 0 for FlyCapture and 1 for Sumix. Two FlyCapture
  // cameras without serial= get 13100001 and 13100002.
  std::uint32_t nextSerial[2] = {13100001u, 11010001u};
  int index = 0;
  for (std::string_view entry : split(text, ',')) {
    // Counted from 1 for the error messages.
    ++index;
    const std::vector<std::string_view> parts = split(entry, ';');
    const std::string name(trim(parts[0]));
    const std::string where = std::string(kCamerasVariable) + ": camera " + std::to_string(index) +
                              " (\"" + name + "\"): ";
    if (name.empty()) {
      result.error = where + "empty model name";
      return result;
    }
    SimulatedCamera c;
    bool knownModel = false;
    // The loop does not stop at a match; a later entry with the same name would win.
    for (const SimulatedCamera& k : known) {
      if (k.model.name == name) {
        c = k;
        knownModel = true;
      }
    }
    c.model.name = name;
    Given given;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::string error = applySetting(trim(parts[i]), &c, &given);
      if (!error.empty()) {
        result.error = where + error;
        return result;
      }
    }
    // An unknown model without size= would keep SimulatedCamera's default dimensions, so it is
    // refused.
    if (!knownModel && !given.size) {
      result.error = where + "unknown model; give its size (;size=WxH)";
      return result;
    }
    // Derived after all settings, so the text reflects the final sdk and size.
    if (!given.sensor) c.sensorText = sensorTextFor(c);
    // Read after the settings, so an sdk= override selects which serial counter is used.
    const int sdkIndex = c.sdk == CameraSdk::Sumix ? 1 : 0;
    if (!given.serial) c.serialNumber = nextSerial[sdkIndex]++;
    result.cameras.push_back(c);
  }
  return result;
}

// An unset variable is treated like an empty one, which gives the default camera.
CameraListResult camerasFromEnvironment() {
  const char* value = std::getenv(kCamerasVariable);
  return parseCameraList(value != nullptr ? value : "");
}

// Copies the cameras of one SDK, keeping their order.
std::vector<SimulatedCamera> camerasOf(const std::vector<SimulatedCamera>& all, CameraSdk sdk) {
  std::vector<SimulatedCamera> out;
  for (const SimulatedCamera& c : all) {
    if (c.sdk == sdk) out.push_back(c);
  }
  return out;
}

}  // namespace eyesim
