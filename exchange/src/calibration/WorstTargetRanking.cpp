// The worst-target ranking.
#include "WorstTargetRanking.h"

#include <algorithm>
#include <map>

std::vector<std::uint32_t> rankWorstTargets(const std::vector<std::vector<double>>& errorsByEye,
                                            const std::vector<std::uint32_t>& excluded) {
  const auto isExcluded = [&](std::uint32_t index) {
    return std::find(excluded.begin(), excluded.end(), index) != excluded.end();
  };
  std::map<double, std::uint32_t> byError;
  for (const std::vector<double>& errors : errorsByEye) {
    for (std::uint32_t i = 0; i < errors.size(); ++i) {
      if (!isExcluded(i)) byError.emplace(errors[i], i);  // an error met before keeps its target
    }
  }
  std::vector<std::uint32_t> ranking;
  for (auto it = byError.rbegin(); it != byError.rend(); ++it) {
    if (std::find(ranking.begin(), ranking.end(), it->second) == ranking.end()) {
      ranking.push_back(it->second);
    }
  }
  return ranking;
}

std::uint32_t chooseWorstTarget(const std::vector<std::uint32_t>& ranking, std::uint32_t passOver) {
  return ranking.front() == passOver && ranking.size() > 1 ? ranking[1] : ranking.front();
}
