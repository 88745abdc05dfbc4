// Turns a scenario's statements into the user's state over time: minimum-jerk saccades,
// steady pursuit, a small fixation drift, blink lid profiles, head moves and pupil variation.
#include "eyesim/ScenarioPlayer.h"

#include <algorithm>
#include <cmath>

#include "Hash.h"

namespace eyesim {

namespace {

// Viewing distance used to turn screen distances into visual angles for saccade timing.
constexpr double kViewingDistanceMm = 600.0;

// Clamped cubic ease: 0 → 0, 0.5 → 0.5, 1 → 1, with zero slope at both ends.
double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

// Closing takes min(80 ms, 35%) and reopening takes min(150 ms, 50%), with the lid fully shut in
// between. For example, 200 ms gives closing over 0..70, shut over 70..100 and opening over
// 100..200. Times outside [0, duration) give 0.
double blinkClosure(double tMs, double durationMs) {
  if (tMs < 0.0 || tMs >= durationMs || durationMs <= 0.0) return 0.0;
  const double closingMs = std::min(80.0, 0.35 * durationMs);
  const double openingMs = std::min(150.0, 0.5 * durationMs);
  const double reopenAtMs = durationMs - openingMs;
  if (tMs < closingMs) return smoothstep(tMs / closingMs);
  if (tMs < reopenAtMs) return 1.0;
  return 1.0 - smoothstep((tMs - reopenAtMs) / openingMs);
}

// Linear in amplitude: 10° gives 21 + 22 = 43 ms.
double saccadeDurationMs(double amplitudeDeg) { return 21.0 + 2.2 * std::abs(amplitudeDeg); }

// 10t³ − 15t⁴ + 6t⁵ has zero velocity and acceleration at both ends. The input is clamped, so t >
// 1 holds at 1.
double minimumJerk(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * t * (10.0 - 15.0 * t + 6.0 * t * t);
}

ScenarioPlayer::ScenarioPlayer(const Scenario& scenario, const Screen& screen)
    : scenario_(scenario), screen_(screen) {
  std::vector<Point2> targets;
  for (const GazeSegment& s : scenario_.path) {
    targets.push_back({s.x.resolve(screen_.widthPix), s.y.resolve(screen_.heightPix)});
  }
  double startMs = 0.0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const GazeSegment& s = scenario_.path[i];
    Leg leg;
    leg.startMs = startMs;
    leg.durationMs = s.durationMs;
    // The first leg starts from the last target, so the path loops without a jump from one cycle
    // to the next.
    leg.from = targets[(i + targets.size() - 1) % targets.size()];
    leg.to = targets[i];
    leg.pursuit = s.kind == GazeSegment::Kind::Pursuit;
    const double dxMm = (leg.to.x - leg.from.x) * screen_.mmPerPixX();
    const double dyMm = (leg.to.y - leg.from.y) * screen_.mmPerPixY();
    const double amplitudeDeg = radToDeg(std::atan(std::hypot(dxMm, dyMm) / kViewingDistanceMm));
    // A saccade ends within its segment and then holds the target for the rest of it. A pursuit
    // spans the whole segment at constant speed.
    leg.moveMs =
        leg.pursuit ? s.durationMs : std::min(s.durationMs, saccadeDurationMs(amplitudeDeg));
    legs_.push_back(leg);
    startMs += s.durationMs;
  }
  moves_ = scenario_.moves;
  // stable_sort keeps file order for moves with the same start time.
  std::stable_sort(moves_.begin(), moves_.end(),
                   [](const HeadMove& a, const HeadMove& b) { return a.atMs < b.atMs; });
  for (int i = 0; i < 4; ++i) {
    // The phases come from the seed alone, so jitter and pupil waves repeat for the same seed.
    phases_[i] = 2.0 * kPi * unitHash(scenario_.seed, 0x9e37u + static_cast<std::uint64_t>(i), 0);
  }
  const double jitterMm = std::tan(degToRad(scenario_.look.jitterDeg)) * kViewingDistanceMm;
  // Both axes use the horizontal pixel size when converting to pixels.
  jitterPix_ = jitterMm / screen_.mmPerPixX();
}

double ScenarioPlayer::cycleTime(double timeMs) const {
  const double cycle = scenario_.cycleMs();
  // Negative times map to the start of the cycle.
  if (timeMs <= 0.0) return 0.0;
  return std::fmod(timeMs, cycle);
}

Point2 ScenarioPlayer::jitterAt(double timeMs) const {
  if (jitterPix_ == 0.0) return {};
  const double w = 2.0 * kPi / 1000.0;
  const double jx = 0.6 * std::sin(w * timeMs / 0.9 + phases_[0]) +
                    0.4 * std::sin(w * timeMs / 0.37 + phases_[1]);
  const double jy = 0.6 * std::sin(w * timeMs / 1.1 + phases_[2]) +
                    0.4 * std::sin(w * timeMs / 0.43 + phases_[3]);
  return {jitterPix_ * jx, jitterPix_ * jy};
}

Point2 ScenarioPlayer::gazeAt(double timeMs) const {
  Point2 base{screen_.widthPix / 2.0, screen_.heightPix / 2.0};
  if (!legs_.empty()) {
    const double pathMs = scenario_.pathMs();
    const double t = cycleTime(timeMs);
    if (t >= pathMs) {
      base = legs_.back().to;  // The cycle is longer than the path: hold the last point.
    } else {
      // upper_bound finds the first leg starting after t. The first leg starts at 0 and t >= 0, so
      // it − 1 is always a valid leg containing t.
      const auto it = std::upper_bound(legs_.begin(), legs_.end(), t,
                                       [](double v, const Leg& l) { return v < l.startMs; });
      const Leg& leg = *(it - 1);
      // moveMs is above 0, since durations must be positive and saccades take at least 21 ms. u
      // past 1 holds at the target.
      const double u = (t - leg.startMs) / leg.moveMs;
      const double s = leg.pursuit ? std::clamp(u, 0.0, 1.0) : minimumJerk(u);
      base = {leg.from.x + (leg.to.x - leg.from.x) * s, leg.from.y + (leg.to.y - leg.from.y) * s};
    }
  }
  const Point2 j = jitterAt(timeMs);
  return {base.x + j.x, base.y + j.y};
}

double ScenarioPlayer::lidClosureAt(double timeMs) const {
  const double cycle = scenario_.cycleMs();
  const double t = cycleTime(timeMs);
  double closure = 0.0;
  for (const BlinkEvent& b : scenario_.blinks) {
    closure = std::max(closure, blinkClosure(t - b.atMs, b.durationMs));
    // A blink that runs past the end of the cycle goes on at the start of the next one.
    if (timeMs >= cycle)
      closure = std::max(closure, blinkClosure(t + cycle - b.atMs, b.durationMs));
  }
  return closure;
}

Vec3 ScenarioPlayer::headOffsetAt(double timeMs) const {
  const double t = cycleTime(timeMs);
  Vec3 at = scenario_.headOffsetMm;
  // Moves are taken in time order, and each eases from the offset reached so far toward the base
  // offset plus its own offset. The offsets therefore do not add up; a later move overrides an
  // unfinished earlier one.
  for (const HeadMove& m : moves_) {
    if (t < m.atMs) break;
    const Vec3 target = scenario_.headOffsetMm + m.offsetMm;
    const double s = m.durationMs > 0.0 ? minimumJerk((t - m.atMs) / m.durationMs) : 1.0;
    at = at + (target - at) * s;
  }
  return at;
}

double ScenarioPlayer::pupilRadiusAt(double timeMs) const {
  const Appearance& look = scenario_.look;
  const double w = 2.0 * kPi / 1000.0;
  // The wave stays within ±1, so the radius stays within pupilRadiusMm × (1 ± pupilVariation).
  const double wave =
      0.6 * std::sin(w * timeMs / 3.7 + phases_[1]) + 0.4 * std::sin(w * timeMs / 1.3 + phases_[2]);
  return look.pupilRadiusMm * (1.0 + look.pupilVariation * wave);
}

UserState ScenarioPlayer::stateAt(double timeMs) const {
  UserState s;
  s.gazePix = gazeAt(timeMs);
  s.headOffsetMm = headOffsetAt(timeMs);
  // Both eyes always share one closure value.
  s.lidClosure[0] = s.lidClosure[1] = lidClosureAt(timeMs);
  s.pupilRadiusMm = pupilRadiusAt(timeMs);
  return s;
}

}  // namespace eyesim
