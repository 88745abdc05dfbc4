// Quellor's log: each line goes to standard error and is appended, with the local time and
// Quellor's pid, to "Quellor_log.txt" in the user's run-time folder (beside the front end's
// log), which outlives the front end it tells about. The log is opened only when it is a
// regular file of the user's own (platform::openOwnRegularFile): a link, a FIFO, a folder,
// another user's file or a hard link at its name is moved aside (platform::movePathAside) and
// told, on standard error and in the log, and is never written through or waited on. A run-time
// folder gone since it was looked for is looked for again; a log that cannot be written is
// skipped, and without a run-time folder nothing is made anywhere.
//
// Any thread.
#pragma once

#include <string>

namespace quellor {

void logLine(const std::string& text);

}  // namespace quellor
