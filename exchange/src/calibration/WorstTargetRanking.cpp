// The worst-target ranking.
#include "WorstTargetRanking.h"

#include <algorithm>

std::vector<std::uint32_t> rankWorstTargets(const std::vector<std::vector<double>>& errorsByEye,
                                            const std::vector<std::uint32_t>& excluded) {
  // A linear search of `excluded` for each index, so a duplicate in `excluded` changes nothing.
  const auto isExcluded = [&](std::uint32_t index) {
    return std::find(excluded.begin(), excluded.end(), index) != excluded.end();
  };
  struct Error {
    double error;
    std::uint32_t target;
  };
  std::vector<Error> errors;  // in the order met: left eye first, by index
  for (const std::vector<double>& eye : errorsByEye) {
    for (std::uint32_t i = 0; i < eye.size(); ++i) {
      if (!isExcluded(i)) errors.push_back({eye[i], i});
    }
  }
  // Sorted by error from the largest down. stable_sort keeps equal errors in the order they were
  // met, which puts the lower index and the left eye first.
  std::stable_sort(errors.begin(), errors.end(),
                   [](const Error& a, const Error& b) { return a.error > b.error; });
  std::vector<std::uint32_t> ranking;
  // Only a target's first entry, which is its largest error, is kept. For example, left {2, 5} and
  // right {5, 1} sort to 5(t1), 5(t0), 2(t0), 1(t1), which gives [1, 0].
  for (const Error& e : errors) {
    if (std::find(ranking.begin(), ranking.end(), e.target) == ranking.end()) {
      ranking.push_back(e.target);
    }
  }
  return ranking;
}

std::uint32_t chooseWorstTarget(const std::vector<std::uint32_t>& ranking, std::uint32_t passOver) {
  // With ranking [3, 1] and passOver 3 the result is 1, and with [3] it is 3.
  return ranking.front() == passOver && ranking.size() > 1 ? ranking[1] : ranking.front();
}
