// Puts a test that takes the X display's pointer on the display CTest gave it.
//
// tools/with-x11 starts several displays for a CTest run and names them in a resource file, one
// resource "x11_displays" per display, its id the display number; each test that takes the
// pointer asks for one of them (cmake/MorvaneTest.cmake), so two such tests never share a display
// and tests on different displays run side by side. CTest tells the test which display it got in
// CTEST_RESOURCE_GROUP_0_X11_DISPLAYS ("id:<number>,slots:1"); this sets DISPLAY from it before
// anything of the test program runs, so the test and every program it starts use that display.
// Without resource allocation (no resource file) DISPLAY stays as it was. A grant that cannot be
// read ends the program with a message: a guess could put two tests on one pointer.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The display number in "id:<number>,slots:<n>", or an empty string.
std::string grantedDisplayNumber(const char* grant) {
  constexpr const char* kIdField = "id:";
  if (std::strncmp(grant, kIdField, std::strlen(kIdField)) != 0) return {};
  std::string number;
  for (const char* c = grant + std::strlen(kIdField); *c != '\0' && *c != ','; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c)) == 0) return {};
    number += *c;
  }
  return number;
}

// Runs before the program's other static objects are built (priority 101, the first one that
// programs may use).
[[gnu::constructor(101)]] void takeTheGrantedDisplay() {
  if (std::getenv("CTEST_RESOURCE_GROUP_COUNT") == nullptr) return;
  const char* grant = std::getenv("CTEST_RESOURCE_GROUP_0_X11_DISPLAYS");
  const std::string number = grant != nullptr ? grantedDisplayNumber(grant) : std::string();
  if (number.empty()) {
    std::fprintf(stderr, "x11 display slot: CTest granted no readable display (\"%s\")\n",
                 grant != nullptr ? grant : "");
    std::_Exit(1);
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

}  // namespace
