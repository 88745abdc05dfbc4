// The command loop shared by the exchange library's peer programs: each peer reads one command a
// line on standard input and answers each with one line on standard output. It prints "ready"
// first; "Exit" (or the end of input) ends the loop so the library unloads as in any program
// that ends normally. "Repeat n <command>" runs the command n times and answers each different
// answer once, joined by "|".
#pragma once

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace peer {

using Args = std::istringstream;
using Command = std::function<std::string(Args&)>;
using CommandTable = std::map<std::string, Command>;

inline std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

inline std::string flag(bool value) { return value ? "1" : "0"; }

inline void runCommandLoop(const CommandTable& table) {
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    Args args(line);
    std::string name;
    args >> name;
    if (name == "Exit") break;
    int times = 1;
    if (name == "Repeat") args >> times >> name;
    const auto found = table.find(name);
    if (found == table.end()) {
      std::cout << "unknown command" << std::endl;
      continue;
    }
    std::string rest;
    std::getline(args, rest);
    std::set<std::string> answers;
    for (int i = 0; i < times; ++i) {
      Args repeated(rest);
      answers.insert(found->second(repeated));
    }
    std::string joined;
    for (const std::string& answer : answers) joined += (joined.empty() ? "" : "|") + answer;
    std::cout << joined << std::endl;
  }
}

}  // namespace peer
