// A library in a folder of its own that loads libraries through the platform layer, standing in
// for the exchange library as loaded by a client program that lives elsewhere.
#include <cstring>

#include "platform/Library.h"

extern "C" __attribute__((visibility("default"))) int morvaneTestLoaderCall(const char* windowsName,
                                                                            const char* function) {
  const platform::Library library = platform::Library::load(windowsName);
  const auto call = library.function<int()>(function);
  return call != nullptr ? call() : -1;
}
