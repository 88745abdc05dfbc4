// A program that restarts itself the way the tracker does after the settings sheet asked for it:
// each run appends its arguments (joined with '|') as one line to the file named by
// VISTREL_RESTART_RECORD and restarts itself until the file holds two lines.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRestart.h"

int main(int argc, char** argv) {
  const char* record = std::getenv("VISTREL_RESTART_RECORD");
  if (record == nullptr) return 2;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string line;
  for (const std::string& argument : arguments) line += argument + "|";
  {
    std::ofstream out(record, std::ios::app);
    out << line << "\n";
  }
  std::ifstream in(record);
  const auto lines =
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  if (lines >= 2) return 0;
  vistrel::RestartProgram(arguments);
  return 3;  // the restart failed
}
