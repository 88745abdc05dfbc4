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

// Sets the thread's nice value; false when the system refused (raising the priority needs the
// right to do so). Any thread.
bool SetThreadNice(pid_t threadId, int nice);

}  // namespace vistrel
