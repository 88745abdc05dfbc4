// The simulated user who finds the calibration target on the screen.
#include "ScreenWatchingUser.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cmath>

#include "TargetFinder.h"

namespace vistrel::test {

// The timer repeats, so the user looks again every kLookPeriodMs; until the first look,
// lookingAt() returns nothing.
ScreenWatchingUser::ScreenWatchingUser() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { LookAtTheScreen(); });
  timer_.start(kLookPeriodMs);
}

std::optional<LPoint> ScreenWatchingUser::lookingAt() const {
  std::lock_guard lock(mutex_);
  return lookingAt_;
}

void ScreenWatchingUser::LookAtTheScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the last result stays as it was.
  if (screen == nullptr) return;
  // Window 0 grabs the whole screen; RGB32 makes each pixel one 32-bit word, so a 1920-pixel row
  // of 7680 bytes gives a stride of 1920 words.
  const QImage picture = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  std::optional<LPoint> seen;
  if (!picture.isNull()) {
    eyesim::driver::ScreenPicture view;
    view.pixels = reinterpret_cast<const std::uint32_t*>(picture.constBits());
    view.widthPix = picture.width();
    view.heightPix = picture.height();
    view.strideWords = static_cast<int>(picture.bytesPerLine() / 4);
    if (const auto spot = eyesim::driver::FindTarget(view)) {
      // std::lround rounds half away from zero, so 12.5 becomes 13.
      seen = LPoint{static_cast<std::int32_t>(std::lround(spot->xPix)),
                    static_cast<std::int32_t>(std::lround(spot->yPix))};
    }
  }
  // The lock covers only this store, so a slow grab never blocks lookingAt(); a null picture or no
  // target clears the result.
  std::lock_guard lock(mutex_);
  lookingAt_ = seen;
}

}  // namespace vistrel::test
