// Moving aside whatever stands where one of the suite's own files must be (a FIFO, a folder, a
// device, a link, another user's file): it is renamed whole beside itself, to
// "<path>.in-the-way-" and the local date and time, so nothing of it is lost, nothing is read,
// written through or waited on, and the place is free for a regular file.
//
// Threads: any thread.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct MovedAside {
  std::filesystem::path movedTo;  // where it is kept now; empty when it could not be moved
  std::string error;              // why it could not be moved (the system's words)
};

// Renames what is at `path` (never following a link there) to a free name beside it:
// "<path>.in-the-way-yyyyMMdd-HHmmss", with "-2", "-3", ... added when that is taken. A name
// another program takes meanwhile is never replaced.
MovedAside movePathAside(const std::filesystem::path& path);

}  // namespace platform
