// Test support: the things a reader of a data file may find where it expects the file (a FIFO
// nobody writes, a folder, a device, a dangling link, a file larger than the format allows),
// and a bounded wait for a call that must never block on them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

enum class HostileKind { Fifo, Folder, Device, DanglingLink, TooLarge, FileAsFolder };

struct HostilePath {
  HostileKind kind;
  const char* what;  // names the case in assertion messages
  std::filesystem::path path;
};

// Makes each hostile kind at folder/<stem>.<kind><extension> (the too-large file sparse, of
// tooLargeBytes bytes; the file-as-folder case is a path below a regular file). The folder must
// exist.
std::vector<HostilePath> MakeHostilePaths(const std::filesystem::path& folder,
                                          const std::string& stem, const std::string& extension,
                                          std::uint64_t tooLargeBytes);

// Places one hostile kind exactly at path (which must not exist yet).
void MakeHostilePath(HostileKind kind, const std::filesystem::path& path,
                     std::uint64_t tooLargeBytes);

// Runs call on a thread and waits up to deadline for it to return. A call that blocks on a FIFO
// (reading or writing) is woken by opening its other end until it returns, so a failing test
// ends; it still fails, naming what it waited for.
::testing::AssertionResult ReturnsWithin(const std::function<void()>& call,
                                         std::chrono::milliseconds deadline,
                                         const std::string& what);

// As ReturnsWithin, but runs call on this thread (for a call that must stay on the GUI thread):
// a watchdog thread wakes a call stuck on a FIFO's opening once the deadline has passed.
::testing::AssertionResult ReturnsWithinOnThisThread(const std::function<void()>& call,
                                                     std::chrono::milliseconds deadline,
                                                     const std::string& what);

}  // namespace platform::testing
