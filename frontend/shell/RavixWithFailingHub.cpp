// A test program: the front end whose Hub throws while it is built, to show how the program
// ends then (a message, the exit code StartFailed, nothing left holding the instance lock).
#include <stdexcept>

#include "Hub.h"
#include "RavixProgram.h"

int main(int argc, char** argv) {
  ravix::RavixProgramSetup setup;
  setup.buildHub = []() -> std::unique_ptr<ravix::Hub> {
    throw std::runtime_error("the Hub's window could not be made");
  };
  return ravix::runRavix(argc, argv, setup);
}
