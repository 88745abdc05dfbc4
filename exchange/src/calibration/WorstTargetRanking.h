// Which target of a finished calibration to calibrate again first: the targets ranked by their
// error, both eyes together, from the largest down.
//
// Every target that is not excluded is ranked once, by its worse eye's error; equal errors rank
// the target met first ahead (the lower index, and the left eye's before the right eye's). Errors
// are whole pixels on the screen turned into millimetres, so targets do tie: each of them is
// calibrated again in turn, and passing over the target calibrated last takes its equal next.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

// `errorsByEye` holds each enabled eye's per-target errors, left eye first; `excluded` the
// targets not to rank. Returns the ranked target indices, the worst first (empty when no target
// is left).
std::vector<std::uint32_t> rankWorstTargets(const std::vector<std::vector<double>>& errorsByEye,
                                            const std::vector<std::uint32_t>& excluded);

// The target to calibrate again: the first of `ranking`, or the second when the first is
// `passOver` (the target calibrated last). A ranking of only `passOver` gives `passOver`.
// `ranking` must not be empty.
std::uint32_t chooseWorstTarget(const std::vector<std::uint32_t>& ranking, std::uint32_t passOver);
