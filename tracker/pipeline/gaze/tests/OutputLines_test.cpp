// Tests of the camera's output lines: which value each line source gives, and that a line is
// written only when its value changes.
#include "OutputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel {
namespace {

class RecordingPort final : public OutputLinePort {
 public:
  bool ClientValues(bool& a, bool& b, bool& c) override {
    a = client[0];
    b = client[1];
    c = client[2];
    return true;
  }
  void WriteCameraRegister(std::uint32_t address, std::uint32_t value) override {
    writes.push_back(std::to_string(address) + "=" + std::to_string(value & 1));
  }
  void WritePortExpander(std::uint8_t value) override {
    writes.push_back("expander " + std::to_string(value));
  }
  bool client[3] = {false, false, false};
  std::vector<std::string> writes;
};

using Writes = std::vector<std::string>;

TEST(OutputLinesTest, RegisterLinesFollowTheEyesOrTheClientsAndChangeOnlyOnChange) {
  RecordingPort port;
  OutputLines lines;
  port.client[2] = true;
  // Line 1 the left eye, line 2 the right eye, line 3 the client (source 9).
  lines.Update(port, false, {1, 2, 9}, true, false);
  EXPECT_EQ(port.writes, (Writes{"4384=1", "4416=1"}));  // 0x1120 on, 0x1140 on
  port.writes.clear();
  lines.Update(port, false, {1, 2, 9}, true, false);
  EXPECT_TRUE(port.writes.empty());
  lines.Update(port, false, {1, 2, 9}, false, true);
  EXPECT_EQ(port.writes, (Writes{"4384=0", "4400=1"}));
}

TEST(OutputLinesTest, ThePortExpanderDrivesTwoLinesWithItsHighBitsSet) {
  RecordingPort port;
  OutputLines lines;
  port.client[0] = port.client[1] = true;  // never used on the port expander
  lines.Update(port, true, {3, 0, 1}, true, true);
  lines.Update(port, true, {2, 1, 0}, true, false);
  lines.Update(port, true, {2, 1, 0}, true, false);
  EXPECT_EQ(port.writes, (Writes{"expander 12", "expander 14"}));
}

}  // namespace
}  // namespace vistrel
