// Scanning the tracker's command line.
#include "CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vistrel {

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
      // Like atoi, but a number beyond the int range saturates instead of being undefined.
      const long scanned = std::strtol(arguments[i + 1].c_str(), nullptr, 10);
      const int milliseconds =
          scanned > INT_MAX ? INT_MAX : (scanned < INT_MIN ? INT_MIN : static_cast<int>(scanned));
      if (milliseconds > 0 && sleepMs) sleepMs(milliseconds);
    }
  }
  return options;
}

}  // namespace vistrel
