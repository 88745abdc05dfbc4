// The restart through execv of the program's own file.
#include "ProgramRestart.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Log.h"

namespace vistrel {

bool RestartProgram(const std::vector<std::string>& arguments) {
  std::error_code error;
  // The path the running executable's link points to. When the link cannot be read, the link
  // itself is run instead.
  std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) program = "/proc/self/exe";
  // The arguments are copied because execv takes non-const char pointers. argv holds the program
  // path, the arguments, then the null end that execv needs.
  std::vector<std::string> words(arguments);
  std::vector<char*> argv;
  argv.reserve(words.size() + 2);
  argv.push_back(program.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  LogMessage("Restarting Vistrel");
  execv(program.c_str(), argv.data());
  // execv returns only on failure, so this runs only then, with errno set by it.
  LogMessage(std::string("**** RestartProgram: the program could not be started again - ") +
             std::strerror(errno));
  return false;
}

}  // namespace vistrel
