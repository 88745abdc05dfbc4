// The calibration driver's priority in the whole-calibration tests. The driver stands for a
// person, whose eyes do not slow down when the machine is busy; but it finds each target by
// grabbing the whole screen, and on a loaded machine a grab takes from a few hundred ms to over a
// second. It then looked at a resting target up to 1.6 s after the screen had painted it, a
// second after the engine's sampling of it had begun, so the engine's median took the previous
// target's gaze for one eye or both (scores of 30-70 mm, a formula of the wrong sign). Its
// priority is raised (a nice value, best effort: root only), so it looks at each target before
// the sampling starts, as a person does.
#pragma once

#include <sys/resource.h>

#include <QProcess>

namespace vistrel::test {

inline void FavourTheSimulatedUser(const QProcess& driver) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(driver.processId()), -10);
}

}  // namespace vistrel::test
