// A desktop that records what the library does to it.
#include "FakeDesktop.h"

#include "hakmar/Hakmar.h"

namespace hakmar {

bool FakeDesktop::moveCursor(PointPix point) {
  std::lock_guard lock(mutex_);
  cursor_ = point;
  log_.push_back("move " + std::to_string(point.x) + " " + std::to_string(point.y));
  return true;
}

std::optional<PointPix> FakeDesktop::cursorPosition() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

bool FakeDesktop::buttons(std::optional<PointPix> at, const std::vector<ButtonStep>& steps) {
  // The move is made before taking the lock because moveCursor locks mutex_ itself, and std::mutex
  // cannot be locked twice by one thread. Its "move" line lands ahead of the button lines.
  if (at) moveCursor(*at);
  std::lock_guard lock(mutex_);
  for (const ButtonStep& step : steps) {
    // The button is logged as the integer value of its enum, e.g. "press 1".
    log_.push_back((step.press ? "press " : "release ") +
                   std::to_string(static_cast<int>(step.button)));
  }
  return true;
}

bool FakeDesktop::wheel(bool horizontal, int notches) {
  std::lock_guard lock(mutex_);
  log_.push_back(std::string("wheel ") + (horizontal ? "h " : "v ") + std::to_string(notches));
  return true;
}

int FakeDesktop::key(VKeyCode key, bool press) {
  std::lock_guard lock(mutex_);
  log_.push_back("key " + std::to_string(key) + (press ? " down" : " up"));
  return HAKMAR_OK;
}

WindowOwner FakeDesktop::ownerAt(PointPix point, std::uintptr_t) {
  WindowOwner owner;
  // This reads the test-set fields without the mutex and ignores the window argument.
  owner.onThisProcess = ownWindow.contains(point);
  if (exeWindow.contains(point)) owner.executable = exeName;
  return owner;
}

std::uintptr_t FakeDesktop::topLevelAt(PointPix point, std::uintptr_t ignoredWindow) {
  for (const TopLevel& window : windows) {
    // Windows are tried in vector order, so the first that holds the point wins; 0 means none
    // does.
    if (window.id != ignoredWindow && window.area.contains(point)) return window.id;
  }
  return 0;
}

std::vector<std::string> FakeDesktop::takeLog(bool withMoves) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  for (const std::string& line : log_) {
    // rfind at position 0 is a prefix test, so only lines starting "move " are dropped.
    if (withMoves || line.rfind("move ", 0) != 0) result.push_back(line);
  }
  // Dropped moves are cleared too, so the next call sees only later actions.
  log_.clear();
  return result;
}

PointPix FakeDesktop::cursor() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

}  // namespace hakmar
