// Test-program start-up of the tracker's tests: when MORVANE_TEST_LOCALE names a locale, every
// test of the program runs under it (C library and C++ global locale alike), so a number that
// follows the user's locale into a file shows up as a failure. A locale that cannot be set ends
// the program with a failure instead of silently testing under "C".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <stdexcept>

namespace {

class TestLocaleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* name = std::getenv("MORVANE_TEST_LOCALE");
    if (name == nullptr || name[0] == '\0') return;
    if (std::setlocale(LC_ALL, name) == nullptr) {
      std::fprintf(stderr, "cannot set the locale %s for this test run\n", name);
      std::exit(EXIT_FAILURE);
    }
    try {
      std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
      std::fprintf(stderr, "cannot set the C++ locale %s for this test run\n", name);
      std::exit(EXIT_FAILURE);
    }
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestLocaleEnvironment);

}  // namespace
