// A desktop that records what the library does to it, for tests of the library's logic.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Desktop.h"

namespace hakmar {

class FakeDesktop final : public Desktop {
 public:
  RectPix screen() override { return {0, 0, 1279, 1023}; }
  bool moveCursor(PointPix point) override;
  std::optional<PointPix> cursorPosition() override;
  bool buttons(std::optional<PointPix> at, const std::vector<ButtonStep>& steps) override;
  bool wheel(bool horizontal, int notches) override;
  int key(VKeyCode key, bool press) override;
  std::int32_t modifiers() override { return 0; }
  WindowOwner ownerAt(PointPix point, std::uintptr_t ignoredWindow) override;
  // The first of `windows` that holds the point, looking through ignoredWindow.
  std::uintptr_t topLevelAt(PointPix point, std::uintptr_t ignoredWindow) override;

  // What was done since the last call, one line each: "move 10 20", "press 1", "release 3",
  // "wheel v 2", "key 32 down". Moves are left out when withMoves is false.
  std::vector<std::string> takeLog(bool withMoves = false);
  PointPix cursor();

  // Windows at these rectangles belong to this process / to this executable.
  RectPix ownWindow;
  RectPix exeWindow;
  std::string exeName;
  // The top-level windows, topmost first (none: the desktop answers 0 everywhere). A test on
  // one thread may change them between samples.
  struct TopLevel {
    RectPix area;
    std::uintptr_t id;
  };
  std::vector<TopLevel> windows;

 private:
  std::mutex mutex_;
  PointPix cursor_{0, 0};
  std::vector<std::string> log_;
};

}  // namespace hakmar
