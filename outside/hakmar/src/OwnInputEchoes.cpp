// The library's own input told from the person's, however late it comes back.
#include "OwnInputEchoes.h"

#include <limits>

namespace hakmar {
namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();
// Echoes kept at most: a second of moves and clicks many times over.
constexpr std::size_t kMostEchoes = 4096;

}  // namespace

double OwnInputEchoes::lastUse(const Echo& echo) {
  return echo.untilMs == kOpen ? echo.answeredMs : echo.untilMs;
}

void OwnInputEchoes::remember(Kind kind, int detail, int detail2, double answeredMs,
                              double untilMs) {
  // Kept well past their time, for a query or a drain that began before and ends late.
  while (!echoes_.empty() && lastUse(echoes_.front()) + kUnreadEchoMs < answeredMs) {
    echoes_.pop_front();
  }
  if (echoes_.size() >= kMostEchoes) echoes_.pop_front();
  echoes_.push_back({kind, detail, detail2, answeredMs, untilMs});
}

void OwnInputEchoes::moved(PointPix position, double answeredMs) {
  if (position_ && !(*position_ == position)) {
    // Left: a query sent from now on finds the new position (or the person's).
    remember(Kind::kPosition, position_->x, position_->y, answeredMs, answeredMs + kEchoMs);
  }
  position_ = position;
}

void OwnInputEchoes::sentButton(int xButton, bool press, double answeredMs) {
  remember(Kind::kButton, xButton, press ? 1 : 0, answeredMs, kOpen);
}

void OwnInputEchoes::sentKey(unsigned keycode, bool press, double answeredMs) {
  remember(Kind::kKey, static_cast<int>(keycode), press ? 1 : 0, answeredMs, kOpen);
}

void OwnInputEchoes::drained(double beganMs, double endedMs) {
  for (Echo& e : echoes_) {
    if (e.untilMs == kOpen && e.answeredMs <= beganMs) e.untilMs = endedMs + kEchoMs;
  }
}

bool OwnInputEchoes::isOwnPosition(PointPix position, double queriedMs) const {
  if (position_ && *position_ == position) return true;
  for (const Echo& e : echoes_) {
    if (e.kind == Kind::kPosition && e.detail == position.x && e.detail2 == position.y &&
        e.untilMs >= queriedMs) {
      return true;
    }
  }
  return false;
}

bool OwnInputEchoes::take(Kind kind, int detail, int detail2, bool viaGrab, double nowMs) {
  for (Echo& e : echoes_) {
    if (e.kind != kind || e.detail != detail || e.detail2 != detail2) continue;
    const bool expired =
        e.untilMs == kOpen ? nowMs - e.answeredMs > kUnreadEchoMs : nowMs > e.untilMs;
    bool& seen = viaGrab ? e.grabSeen : e.rawSeen;
    if (expired || seen) continue;
    seen = true;
    return true;
  }
  return false;
}

bool OwnInputEchoes::isOwnButton(int xButton, bool press, double nowMs) {
  return take(Kind::kButton, xButton, press ? 1 : 0, false, nowMs);
}

bool OwnInputEchoes::isOwnKey(unsigned keycode, bool press, bool viaGrab, double nowMs) {
  return take(Kind::kKey, static_cast<int>(keycode), press ? 1 : 0, viaGrab, nowMs);
}

}  // namespace hakmar
