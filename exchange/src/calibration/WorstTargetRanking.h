// Which target of a finished calibration to calibrate again first: the targets ranked by their
// error, both eyes together, from the largest down.
//
// Equal errors keep only the target met first (the lower index, and the left eye's before the
// right eye's): a target whose every error equals one of an earlier target's is not ranked at
// all, so passing over the worst target may skip a target as far off as it. Callers and the
// request box's peers rely on this order. Pure; any thread.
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
