// Quellor's command line: exactly one argument, the process id of the front end to watch, as a
// plain decimal number. Anything else is refused with the usage text, so a mistaken start never
// watches, or touches the X connections of, a process nobody meant.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quellor {

// "usage: Quellor <pid of the front end>" and what the program does.
std::string usageText();

// The pid that `arguments` (without the program's name) names: one argument of 1 to 10 decimal
// digits, no sign, blank or other character, of a value from 2 (1 is init) to the largest pid_t,
// and not `ownPid`. Empty for anything else.
std::optional<pid_t> frontEndPid(const std::vector<std::string>& arguments, pid_t ownPid);

}  // namespace quellor
