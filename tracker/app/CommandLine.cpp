// Scanning the tracker's command line.
#include "app/CommandLine.h"

#include <cstdlib>

namespace vistrel {

// Flags match in either case; any other argument, including the number after -p, is skipped, not
// rejected.
CommandLineOptions ScanCommandLine(const std::vector<std::string>& arguments,
                                   const std::function<void(int milliseconds)>& sleepMs) {
  CommandLineOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-s" || argument == "-S") {
      options.startDisabled = true;
    } else if (argument == "-h" || argument == "-H") {
      options.hidden = true;
    } else if ((argument == "-p" || argument == "-P") && i + 1 < arguments.size()) {
      // atoi yields 0 for text, so "-p abc" and "-p 0" sleep not at all; "-p 500" sleeps 500 ms
      // right there, before later arguments are scanned.
      const int milliseconds = std::atoi(arguments[i + 1].c_str());
      if (milliseconds > 0 && sleepMs) sleepMs(milliseconds);
    }
  }
  return options;
}

}  // namespace vistrel
