// The test-only entry points: gaze samples, pointer input and keys fed in as if the device or the
// person had produced them, a sound sink a test can listen to, a listener to the moment after a
// resume, and the count of waiting events.
#include <cmath>
#include <memory>

#include "ExportGuard.h"
#include "HakmarLibrary.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace {

using hakmar::exports::engine;
using hakmar::exports::guarded;

// Forwards each played sound to the test's C callback, with the path as it was resolved against
// the program folder and the test's user pointer.
class CallbackSoundSink final : public hakmar::SoundSink {
 public:
  CallbackSoundSink(HakmarTestSoundCallback callback, void* user)
      : callback_(callback), user_(user) {}
  void play(const hakmar::LoadedSound& sound, int event, double threshold) override {
    callback_(sound.path.c_str(), event, threshold, user_);
  }

 private:
  HakmarTestSoundCallback callback_;
  void* user_;
};

}  // namespace

extern "C" {

// A non-finite time is always refused. Coordinates are checked only for a valid sample, so an
// invalid one may carry NaN.
HAKMAR_API int HakmarTest_Inject_Gaze(double timeMs, double xPix, double yPix, bool gazeValid,
                                      bool leftFound, bool rightFound) {
  return guarded([&] {
    if (!std::isfinite(timeMs) || (gazeValid && (!std::isfinite(xPix) || !std::isfinite(yPix)))) {
      return int(HAKMAR_INVALID_ARGUMENT);
    }
    engine().onGazeSample({timeMs, {xPix, yPix}, gazeValid, leftFound, rightFound});
    return int(HAKMAR_OK);
  });
}

// Pointer input is stamped with the suite's clock rather than a caller time. The button number
// matters only for presses and releases, and any other kind returns INVALID_ARGUMENT.
HAKMAR_API int HakmarTest_Inject_Pointer(int kind, int xPix, int yPix, int button) {
  return guarded([&] {
    const hakmar::PointPix position{xPix, yPix};
    switch (kind) {
      case HAKMAR_TEST_POINTER_MOVE:
        engine().onPointerMoved(position, platform::nowMs());
        return int(HAKMAR_OK);
      case HAKMAR_TEST_BUTTON_PRESS:
      case HAKMAR_TEST_BUTTON_RELEASE:
        engine().onButton(button, kind == HAKMAR_TEST_BUTTON_PRESS, position, platform::nowMs());
        return int(HAKMAR_OK);
      default:
        return int(HAKMAR_INVALID_ARGUMENT);
    }
  });
}

HAKMAR_API int HakmarTest_Inject_Key(VKeyCode keyCode, bool keyUp) {
  return guarded([&] {
    // The engine takes a pressed flag, so keyUp is inverted.
    engine().onKey(keyCode, !keyUp, platform::nowMs());
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int HakmarTest_Forget_Gestures() {
  return guarded([] {
    engine().forgetGestures();
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int HakmarTest_Set_Sound_Sink(HakmarTestSoundCallback callback, void* user) {
  return guarded([&] {
    // A null callback passes null, which puts the silent sink back.
    engine().sounds().setSink(callback ? std::make_unique<CallbackSoundSink>(callback, user)
                                       : nullptr);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int HakmarTest_Set_Resume_Callback(HakmarTestResumeCallback callback, void* user) {
  return guarded([&] {
    // The listener is stored in the library and called from resumed() on the thread that resumed a
    // source.
    hakmar::HakmarLibrary::instance().setResumeListener(callback, user);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int HakmarTest_Waiting_Events() {
  // The size of the engine's event queue is narrowed to int for the C return value.
  return guarded([] { return static_cast<int>(engine().events().size()); });
}

}  // extern "C"
