// Tests of the mouse input's decisions: which click kinds become input, which become a posted
// message to a registered client window with what words, and when the cursor moves.
#include "MouseInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel {
namespace {

class RecordingDesktop final : public MouseDesktop {
 public:
  void MoveCursor(LPoint p) override {
    log.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void SetButton(Button b, bool down) override {
    log.push_back(std::string(b == Button::Left ? "left " : "right ") + (down ? "down" : "up"));
  }
  bool PostMessage(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                   std::uint32_t lParam) override {
    log.push_back("post " + std::to_string(window) + " " + std::to_string(message) + " " +
                  std::to_string(wParam) + " " + std::to_string(lParam));
    return true;
  }
  void WaitMs(int ms) override { log.push_back("wait " + std::to_string(ms)); }
  // A clock above 2^32 ms shows that the posted lParam keeps only the low 32 bits of the integer
  // milliseconds: 5000000123 becomes 705032827.
  double NowMs() override { return 5000000123.75; }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Each case runs on a fresh desktop and input, so the expected log is the whole sequence of
// desktop calls, waits included, for one IssueClick.
TEST(MouseInputTest, EachClickKindIsInputOrAPostedMessage) {
  const ClickRegistration none{};
  // Window 77 with messages 0x8101 (33025) for a single click and 0x8102 (33026) for a double
  // click, which the posted logs show as decimals.
  const ClickRegistration both{77, 0x8101, 0x8102};
  const ClickRegistration singleOnly{77, 0x8101, 0};
  const LPoint gaze{300, 200};
  // (200 << 16) | 300 and the clock's integer milliseconds cut to 32 bits.
  const std::string words = " 13107500 " + std::to_string(5000000123ull & 0xFFFFFFFFull);
  const Log click = {"left down", "wait 150", "left up"};
  // A double click as input is two full click sequences, each with its 150 ms hold, with 100 ms
  // between them.
  const Log dbl = {"left down", "wait 150", "left up", "wait 100",
                   "left down", "wait 150", "left up"};
  struct Case {
    const char* name;
    ClickKind kind;
    ClickRegistration registration;
    bool eyeControl;
    Log expected;
  };
  // A click kind whose message is registered is posted instead of pressed, and the posted double
  // click goes even with eye control off; unposted left and double clicks do nothing with eye
  // control off; downs, ups and right clicks go as input whatever the registration or eye control.
  const Case cases[] = {
      {"left click as input", kLeftClick, none, true, click},
      {"double click as input", kDoubleClick, none, true, dbl},
      {"left click posted", kLeftClick, both, true, {"post 77 33025" + words}},
      {"double click posted", kDoubleClick, both, false, {"post 77 33026" + words}},
      {"double click without its message is input", kDoubleClick, singleOnly, true, dbl},
      {"left click with eye control off does nothing", kLeftClick, none, false, {}},
      {"double click with eye control off does nothing", kDoubleClick, singleOnly, false, {}},
      {"left down", kLeftDown, both, false, {"left down"}},
      {"left up", kLeftUp, both, false, {"left up"}},
      {"right down", kRightDown, both, false, {"right down"}},
      {"right up", kRightUp, none, false, {"right up"}},
      {"right click", kRightClick, both, false, {"right down", "wait 150", "right up"}},
  };
  for (const Case& c : cases) {
    RecordingDesktop desktop;
    MouseInput input(desktop);
    input.IssueClick(c.kind, c.registration, gaze, c.eyeControl);
    EXPECT_EQ(desktop.log, c.expected) << c.name;
  }
}

TEST(MouseInputTest, PostedPointsKeepTheLowSixteenBitsOfEachCoordinate) {
  // The packed word puts y in the high 16 bits and x in the low 16 bits, each cut to 16 bits:
  // 65541 keeps 5, and -1 becomes 0xFFFF.
  EXPECT_EQ(MouseInput::PackPoint({65536 + 5, 3}), (3u << 16) | 5u);
  EXPECT_EQ(MouseInput::PackPoint({-1, 2}), (2u << 16) | 0xFFFFu);
  EXPECT_EQ(MouseInput::PackPoint({10, -2}), (0xFFFEu << 16) | 10u);
}

TEST(MouseInputTest, TheCursorMovesOnlyWithCursorMovementEnabled) {
  RecordingDesktop desktop;
  MouseInput input(desktop);
  // With movement disabled nothing reaches the desktop, so the log stays empty.
  input.MoveCursorAbsolute({12, 34}, false);
  EXPECT_TRUE(desktop.log.empty());
  input.MoveCursorAbsolute({12, 34}, true);
  EXPECT_EQ(desktop.log, (Log{"move 12,34"}));
}

}  // namespace
}  // namespace vistrel
