// The library's own input told from the person's when it comes back late, as it does on a busy
// machine (a pointer query answered 1.5 s late was measured on two cores shared with four busy
// loops), and the person's input still seen right after the library's.
#include "OwnInputEchoes.h"

#include <gtest/gtest.h>

namespace hakmar {
namespace {

constexpr PointPix kA{897, 298};
constexpr PointPix kB{381, 719};
constexpr PointPix kHand{600, 40};

TEST(OwnInputEchoesTest, APositionIsTheLibrarysWhileAQuerySentBeforeItMovedOnMaySeeIt) {
  // The library moved the cursor to A (answered at 0 ms), then to B (answered at 1000 ms).
  OwnInputEchoes echoes;
  echoes.moved(kA, 0.0);
  echoes.moved(kB, 1000.0);
  struct Case {
    const char* what;
    PointPix read;
    double queriedMs;
    bool own;
  };
  const Case cases[] = {
      {"where it stands now, however late the reading", kB, 60'000.0, true},
      {"where it stood, by a query sent while it stood there and answered late", kA, 900.0, true},
      {"where it stood, by a query sent as it moved on", kA, 1000.0 + OwnInputEchoes::kEchoMs,
       true},
      {"where it stood, by a query sent long after it moved on: a hand put it back", kA,
       1001.0 + OwnInputEchoes::kEchoMs, false},
      {"where the library never put it", kHand, 900.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(echoes.isOwnPosition(c.read, c.queriedMs), c.own) << c.what;
  }
}

TEST(OwnInputEchoesTest, ASentClickAnswersOnceUntilTheInputThreadHasReadPastIt) {
  struct Case {
    const char* what;
    double drainBeganMs;  // a drain of the input connection, or none (kNoDrain)
    double drainEndedMs;
    double readMs;  // when the raw event is looked at
    bool own;
  };
  constexpr double kNoDrain = -1.0;
  const Case cases[] = {
      {"read 3 s late, the input thread busy all along", -5.0, 2900.0, 3000.0, true},
      {"read within the time after a drain that saw it", 10.0, 20.0, 510.0, true},
      {"a press after a drain that found none: the person's", 10.0, 20.0, 600.0, false},
      {"no drain, as while the hooks are not running: kept a while", kNoDrain, 0.0, 9000.0, true},
      {"no drain, much later: the person's", kNoDrain, 0.0, 10'500.0, false},
  };
  for (const Case& c : cases) {
    OwnInputEchoes echoes;
    echoes.sentButton(1, true, 0.0);
    if (c.drainBeganMs != kNoDrain) echoes.drained(c.drainBeganMs, c.drainEndedMs);
    EXPECT_EQ(echoes.isOwnButton(1, true, c.readMs), c.own) << c.what;
    EXPECT_FALSE(echoes.isOwnButton(1, true, c.readMs)) << c.what << ": answered twice";
  }
}

TEST(OwnInputEchoesTest, AKeyAnswersOnceForItsRawEventAndOnceForTheGrabs) {
  OwnInputEchoes echoes;
  echoes.sentKey(74, true, 0.0);
  EXPECT_FALSE(echoes.isOwnKey(74, false, false, 1.0)) << "a release is not the sent press";
  EXPECT_TRUE(echoes.isOwnKey(74, true, true, 1.0));
  EXPECT_TRUE(echoes.isOwnKey(74, true, false, 1.0));
  EXPECT_FALSE(echoes.isOwnKey(74, true, true, 1.0));
  EXPECT_FALSE(echoes.isOwnKey(74, true, false, 1.0));
}

}  // namespace
}  // namespace hakmar
