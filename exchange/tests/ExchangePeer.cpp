// A client program of the exchange library for the multi-process tests: it includes only the
// public header, links only libSondrelAPI.so, and calls the exports that the commands it reads
// on standard input name, one command a line, answering each with one line on standard output.
// It prints "ready" once the library is loaded. "Exit" (or the end of input) returns from main,
// so the library unloads as in any program that ends normally.
//
// Records travel as hexadecimal bytes so that tests compare them byte for byte.
#include <SondrelAPI.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PeerCommands.h"
#include "RecordHex.h"

namespace {

using peer::Args;
using peer::Command;
using peer::flag;
using peer::number;

template <typename Record>
Record recordFrom(Args& args) {
  std::string hex;
  args >> hex;
  return recordFromHex<Record>(hex);
}

template <typename Record, bool (*Get)(Record*)>
Command getRecord() {
  return [](Args&) {
    Record record{};
    const bool ok = Get(&record);
    return flag(ok) + " " + hexOf(record);
  };
}

std::string message(bool ok, const MsgTemplate& m) {
  return flag(ok) + " " + std::to_string(m.id) + " " + std::to_string(m.a) + " " +
         std::to_string(m.b);
}

Command sender(void (*send)()) {
  return [send](Args&) {
    send();
    return std::string("ok");
  };
}

Command conversion(double (*convert)(double)) {
  return [convert](Args& args) {
    double value = 0;
    args >> value;
    return number(convert(value));
  };
}

// A client thread that goes on calling into every family of the library, a bulk capture running
// beside it, while the program ends: it is still calling when main returns and the library's
// unload runs. It leaves the message ring as it is (it only peeks). It asks nothing that needs
// the screen's size: the X library tears its own state down as the process exits.
void callForEver(std::atomic<bool>& going) {
  StartBulkCapture(-1);
  for (std::int32_t i = 0;; ++i) {
    MsgTemplate m{};
    PeekDllMessage(m);
    SetLongValue(1, i);
    GetLongValue(1);
    SetDoubleValue(2, i);
    GetDoubleValue(2);
    ClickingOptions clicking{};
    GetClickingOptions(&clicking);
    ImageData image{};
    GetImageData(1, &image);
    std::int32_t captured = 0, remaining = 0, read = 0, queued = 0;
    bool running = false;
    QueryBulkCapture(&captured, &remaining, &read, &queued, &running);
    ReadBulkCapture(0, &image);
    bool g1 = false, g2 = false, g3 = false;
    GetCustomGPIO(g1, g2, g3);
    double focus = 0, distance = 0;
    GetFocusAndDistance(focus, distance);
    Calibrate_CurrentLeftScore();
    Calibrate_CurrentRightValid();
    going.store(true);
  }
}

// A client that registers one of two windows, each with its own messages, over and over, until
// the program ends.
void registerForEver(std::atomic<bool>& going) {
  for (std::uint32_t i = 0;; ++i) {
    if (i % 2 == 0) {
      RegisterClickEvent(1, 2, 3);
    } else {
      RegisterClickEvent(4, 5, 6);
    }
    going.store(true);
  }
}

// Starts `Loop` on a thread of its own that runs until the program ends; "1" once the loop has
// gone round once (within 10 s).
template <void (*Loop)(std::atomic<bool>&)>
std::string startForEver() {
  static std::atomic<bool> going{false};
  std::thread(Loop, std::ref(going)).detach();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!going.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  return flag(going.load());
}

std::map<std::string, Command> commands() {
  std::map<std::string, Command> c;
  c["CreateNamedMutex"] = [](Args&) { return flag(CreateNamedMutex()); };
  c["GetVistrelOnFlag"] = [](Args&) { return flag(GetVistrelOnFlag()); };
  c["SetAsInternal"] = [](Args& a) {
    int value = 0;
    a >> value;
    SetAsInternal(value != 0);
    return std::string("ok");
  };
  c["GetSDKVersion"] = [](Args&) { return number(GetSDKVersion()); };
  c["StartCallingForEver"] = [](Args&) { return startForEver<callForEver>(); };

  c["GetClickingOptions"] = getRecord<ClickingOptions, GetClickingOptions>();
  c["GetCalibrationOptions"] = getRecord<CalibrationOptions, GetCalibrationOptions>();
  c["GetProcessingOptions"] = getRecord<ProcessingOptions, GetProcessingOptions>();
  c["GetCameraOptions"] = getRecord<CameraOptions, GetCameraOptions>();
  c["GetToolbarOptions"] = getRecord<ToolbarOptions, GetToolbarOptions>();
  c["SetClickingOptions"] = [](Args& a) {
    return flag(SetClickingOptions(recordFrom<ClickingOptions>(a)));
  };
  c["SetCalibrationOptions"] = [](Args& a) {
    const auto r = recordFrom<CalibrationOptions>(a);
    return flag(SetCalibrationOptions(r.Calibration_TargetTime, r.Calibration_Style));
  };
  c["SetProcessingOptions"] = [](Args& a) {
    return flag(SetProcessingOptions(recordFrom<ProcessingOptions>(a)));
  };
  c["SetCameraOptions"] = [](Args& a) {
    return flag(SetCameraOptions(recordFrom<CameraOptions>(a)));
  };
  c["SetToolbarOptions"] = [](Args& a) {
    const auto r = recordFrom<ToolbarOptions>(a);
    return flag(SetToolbarOptions(r.Toolbar_ButtonSizeX, r.Toolbar_ButtonSizeY,
                                  r.Toolbar_ImageDisplayType));
  };
  c["SetOptionsChangedFlag"] = [](Args& a) {
    int value = 0;
    a >> value;
    return flag(SetOptionsChangedFlag(value != 0));
  };
  c["GetOptionsChangedFlag"] = [](Args&) { return flag(GetOptionsChangedFlag()); };

  c["PopDllMessage"] = [](Args&) {
    MsgTemplate m{-1, -1, -1};
    const bool ok = PopDllMessage(m);
    return message(ok, m);
  };
  c["PopDllMessageDiscarding"] = [](Args&) { return flag(PopDllMessage()); };
  c["PeekDllMessage"] = [](Args&) {
    MsgTemplate m{-1, -1, -1};
    const bool ok = PeekDllMessage(m);
    return message(ok, m);
  };
  c["SetMWState"] = [](Args& a) {
    std::int32_t state = 0;
    a >> state;
    SetMWState(state);
    return std::string("ok");
  };
  c["SetEyeControl"] = [](Args& a) {
    int on = 0;
    a >> on;
    SetEyeControl(on != 0);
    return std::string("ok");
  };
  c["SetEnableEyeControl"] = sender(SetEnableEyeControl);
  c["ResetEnableEyeControl"] = sender(ResetEnableEyeControl);
  c["ExitVistrel"] = sender(ExitVistrel);
  c["MoveLeftRight"] = sender(MoveLeftRight);
  c["MoveUpDown"] = sender(MoveUpDown);
  c["ToggleLargeImage"] = sender(ToggleLargeImage);
  c["InternalCalibration1"] = sender(InternalCalibration1);
  c["ShowLargeImage"] = sender(ShowLargeImage);
  c["HideLargeImage"] = sender(HideLargeImage);
  c["ResetDistance"] = sender(ResetDistance);

  c["SetDoubleValue"] = [](Args& a) {
    std::int32_t index = 0;
    double value = 0;
    a >> index >> value;
    SetDoubleValue(index, value);
    return std::string("ok");
  };
  c["GetDoubleValue"] = [](Args& a) {
    std::int32_t index = 0;
    a >> index;
    return number(GetDoubleValue(index));
  };
  c["SetLongValue"] = [](Args& a) {
    std::int32_t index = 0;
    std::int32_t value = 0;
    a >> index >> value;
    SetLongValue(index, value);
    return std::string("ok");
  };
  c["GetLongValue"] = [](Args& a) {
    std::int32_t index = 0;
    a >> index;
    return std::to_string(GetLongValue(index));
  };

  c["RegisterClickEvent"] = [](Args& a) {
    std::uint32_t window = 0, single = 0, dbl = 0;
    a >> window >> single >> dbl;
    RegisterClickEvent(window, single, dbl);
    return std::string("ok");
  };
  c["SetCopyImageFlag"] = [](Args& a) {
    int copy = 0;
    a >> copy;
    SetCopyImageFlag(copy != 0);
    return std::string("ok");
  };
  c["RegisterClickEventsForEver"] = [](Args&) { return startForEver<registerForEver>(); };
  c["GetRegisteredClickEvent"] = [](Args&) {
    std::uint32_t window = 7, single = 7, dbl = 7;
    GetRegisteredClickEvent(window, single, dbl);
    return std::to_string(window) + " " + std::to_string(single) + " " + std::to_string(dbl);
  };
  c["SetCustomGPIO"] = [](Args& a) {
    std::int32_t g1 = 0, g2 = 0, g3 = 0;
    a >> g1 >> g2 >> g3;
    return flag(SetCustomGPIO(g1, g2, g3));
  };
  c["GetCustomGPIO"] = [](Args&) {
    bool g1 = false, g2 = false, g3 = false;
    const bool ok = GetCustomGPIO(g1, g2, g3);
    return flag(ok) + " " + flag(g1) + " " + flag(g2) + " " + flag(g3);
  };
  // The tracker's frame thread reading the three switches while a client thread of the same
  // process sets all three on, then all three off, <rounds> times: how many readings found them
  // mixed (a reading that is not one whole word as a setter stored it).
  c["ReadSwitchesWhileAThreadSetsThem"] = [](Args& a) {
    int rounds = 0;
    a >> rounds;
    std::atomic<bool> done{false};
    std::thread setter([&] {
      for (int i = 0; i < rounds; ++i) {
        const std::int32_t value = i % 2 == 0 ? 1 : -1;
        SetCustomGPIO(value, value, value);
      }
      done.store(true);
    });
    long mixed = 0;
    while (!done.load()) {
      bool g1 = false, g2 = false, g3 = false;
      if (GetCustomGPIO(g1, g2, g3) && !(g1 == g2 && g2 == g3)) ++mixed;
    }
    setter.join();
    return std::to_string(mixed);
  };
  c["GetEyeControl"] = [](Args&) { return flag(GetEyeControl()); };
  c["SetEyeControlState"] = [](Args& a) {  // the tracker's write through the reference
    std::int32_t state = 0;
    a >> state;
    GetEnableEyeControlRef() = state;
    return std::string("ok");
  };
  c["GetFocusAndDistance"] = [](Args&) {
    double focus = -1, distance = -1;
    const bool ok = GetFocusAndDistance(focus, distance);
    return flag(ok) + " " + number(focus) + " " + number(distance);
  };
  c["SetSerialNumber"] = [](Args& a) {
    std::int32_t serial = 0;
    a >> serial;
    SetSerialNumber(serial);
    return std::string("ok");
  };
  c["GetSerialNumber"] = [](Args&) {
    std::int32_t serial = -1;
    const bool ok = GetSerialNumber(serial);
    return flag(ok) + " " + std::to_string(serial);
  };

  c["Display_GetSizeXMM"] = [](Args&) { return number(Display_GetSizeXMM()); };
  c["Display_GetSizeYMM"] = [](Args&) { return number(Display_GetSizeYMM()); };
  c["Display_GetSizeXPix"] = [](Args&) { return std::to_string(Display_GetSizeXPix()); };
  c["Display_GetSizeYPix"] = [](Args&) { return std::to_string(Display_GetSizeYPix()); };
  c["Display_GetRatio"] = [](Args&) { return number(Display_GetRatio()); };
  c["Display_ToMMX"] = conversion(Display_ToMMX);
  c["Display_ToMMY"] = conversion(Display_ToMMY);
  c["Display_ToPixX"] = conversion(Display_ToPixX);
  c["Display_ToPixY"] = conversion(Display_ToPixY);
  return c;
}

}  // namespace

int main() {
  peer::runCommandLoop(commands());
  return 0;
}
