// Quellor's log: each line goes to standard error and is appended, with the local time and
// Quellor's pid, to "Quellor_log.txt" in the user's run-time folder (beside the front end's
// log), which outlives the front end it tells about. A log that cannot be written is skipped.
#pragma once

#include <string>

namespace quellor {

void logLine(const std::string& text);

}  // namespace quellor
