// Thread priorities of the tracker on Linux: the four levels the Processing option
// ProcessPriority chooses (0 normal, 1 above normal, 2 highest, 3 time critical) become nice
// values of the one thread, best effort. Never a real-time policy: on a two-core machine a
// real-time thread that spins could starve the desktop.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace vistrel {

// The nice value of a ProcessPriority option value: 1 -> -5, 2 -> -10, 3 -> -15, anything
// else (0, 4, -1 ...) -> 0.
int NiceValueOfPriority(std::int32_t processPriority);

// The kernel's id of the calling thread.
pid_t CurrentThreadId();

// What became of a nice value asked for.
enum class NiceResult {
  Set,
  // Raising the priority needs a right this user does not have (the usual case for a person's
  // own account): the thread runs on at its current priority, as expected.
  NotPermitted,
  // Anything else (the thread is gone, a value out of range).
  Failed,
};

// Sets the thread's nice value. Any thread.
NiceResult SetThreadNice(pid_t threadId, int nice);

}  // namespace vistrel
