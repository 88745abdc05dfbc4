// printf and scanf in the "C" locale for the calling thread only (uselocale), so other threads
// and the rest of the program keep the user's locale.
#include "ClassicLocale.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>

namespace vistrel {
namespace {

locale_t ClassicLocaleHandle() {
  static const locale_t handle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return handle;
}

// Makes the "C" locale current on this thread for its lifetime.
class ScopedClassicLocale {
 public:
  ScopedClassicLocale() : previous_(uselocale(ClassicLocaleHandle())) {}
  ~ScopedClassicLocale() { uselocale(previous_); }
  ScopedClassicLocale(const ScopedClassicLocale&) = delete;
  ScopedClassicLocale& operator=(const ScopedClassicLocale&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

std::string FormatClassic(const char* format, ...) {
  ScopedClassicLocale classic;
  va_list args;
  va_start(args, format);
  va_list measureArgs;
  va_copy(measureArgs, args);
  const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
  va_end(measureArgs);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(args);
  return text;
}

int ScanClassic(const char* text, const char* format, ...) {
  ScopedClassicLocale classic;
  va_list args;
  va_start(args, format);
  const int result = std::vsscanf(text, format, args);
  va_end(args);
  return result;
}

}  // namespace vistrel
