// The tracker's side of the client calibration request box, driven in one process: a test
// client posts requests with the box's protocol as the *Ex functions do, and the engine serves
// them from its frame intake. Each command's answer, a calibrate request that waits for its
// target, a whole calibration, withdrawn requests that are never carried out, the open request
// that only loading a calibration file answers, and a client and a frame thread at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "CalibrationEngine.h"
#include "CalibrationRequestProtocol.h"

namespace {

// Each frame advances the test clock by 10 ms. A 100 ms target therefore gets 100 / 10 + 3 = 13
// frames in calibrate.
constexpr double kFrameMs = 10.0;

// Turns a screen point into an eye vector relative to 512,384, divided by gain. For example,
// (300,200) with gain 1000 gives (-0.212, -0.184).
EyeVector eyeLookingAt(LPoint p, double gain) { return {(p.x - 512) / gain, (p.y - 384) / gain}; }

// The two eyes use different gains (1000 and 900), so each eye needs its own fit, and both are
// marked valid.
CalibrationImageData lookingAt(LPoint p) {
  return {{eyeLookingAt(p, 1000).x, eyeLookingAt(p, 1000).y, true, {}},
          {eyeLookingAt(p, 900).x, eyeLookingAt(p, 900).y, true, {}}};
}

class CalibrationRequestServerTest : public ::testing::Test {
 protected:
  using Fill = std::function<void(CalibrationRequestBox&)>;

  // A client's request: its fields, then the command.
  std::uint32_t post(ExCalibrationCommand command, const Fill& fill = {}) {
    // The fields are written before postRequest makes the command visible, so the engine never
    // sees a command without its fields.
    if (fill) fill(box());
    return postRequest(*object, command);
  }

  // One frame of the tracker with the eyes seen as given.
  void frame(const CalibrationImageData& eyes = {}) {
    // The engine's clock lambda reads nowMs, so time moves forward only between frames.
    engine.sendImageData(eyes);
    nowMs += kFrameMs;
  }

  // Frames until request `number` is answered (at most `frames`); its result, or nothing.
  std::optional<std::int32_t> answer(std::uint32_t number, int frames = 1,
                                     const CalibrationImageData& eyes = {}) {
    // Stops as soon as the request is answered, so no extra frames run after the answer.
    for (int f = 0; f < frames && !isAnswered(*object, number); ++f) frame(eyes);
    if (!isAnswered(*object, number)) return std::nullopt;
    // The result is read from the shared box, which holds this request's answer only while no
    // other request has been posted since.
    return box().result;
  }

  std::optional<std::int32_t> request(ExCalibrationCommand command, const Fill& fill = {}) {
    return answer(post(command, fill));
  }

  std::optional<std::int32_t> initialise(bool left, bool right, std::uint32_t count) {
    return request(ExCmd_Initialize, [&](CalibrationRequestBox& b) {
      b.leftEnabled = left;
      b.rightEnabled = right;
      b.targetCount = count;
      b.marginPix = 20;
    });
  }

  std::optional<std::int32_t> calibrate(std::int32_t index, const CalibrationImageData& eyes,
                                        double durationMs = 100) {
    const std::uint32_t number = post(ExCmd_CalibrateTarget, [&](CalibrationRequestBox& b) {
      b.targetIndex = index;
      b.targetDurationMs = durationMs;
    });
    // Enough frames for the target to run its duration plus three frames of slack; a request still
    // unanswered after that gives nullopt.
    return answer(number, static_cast<int>(durationMs / kFrameMs) + 3, eyes);
  }

  bool initialised() {
    CalibrationStatus status{};
    // A status of Ok is taken to mean a calibration run is initialised.
    return engine.getStatus(status) == CalErr_Ok;
  }

  CalibrationRequestBox& box() { return object->requestBox; }

  // Declared before engine, because the engine is constructed with a reference to this object and
  // members are initialised in declaration order.
  std::unique_ptr<CCalibration> object = std::make_unique<CCalibration>();
  double nowMs = 1000.0;
  std::atomic<int> wakeUps{0};
  // The clock returns nowMs, the screen size is fixed at 1024x768, and the last callback counts
  // the wake-ups the engine signals.
  CalibrationEngine engine{*object,
                           {[this] { return nowMs; },
                            [] {
                              return LPoint{1024, 768};
                            },
                            285.0, 215.0, [this] { ++wakeUps; }}};
};

TEST_F(CalibrationRequestServerTest, EachRequestIsAnsweredWithTheEnginesResult) {
  struct Case {
    std::string what;
    std::function<std::optional<std::int32_t>()> run;
    std::int32_t result;
  };
  // The cases run in order against one engine, so state builds up: four requests before
  // initialising, a refused initialise, then a good one, after which the rest meet a run with
  // targets still outstanding.
  const Case cases[] = {
      {"next target before initialising", [&] { return request(ExCmd_NextTarget); },
       CalErr_NotInitialized},
      {"worst target before initialising", [&] { return request(ExCmd_WorstTarget); },
       CalErr_NotInitialized},
      {"calibrate before initialising", [&] { return calibrate(0, {}); }, CalErr_NotInitialized},
      {"apply before initialising", [&] { return request(ExCmd_Apply); }, CalErr_NotInitialized},
      {"initialise with neither eye", [&] { return initialise(false, false, 7); },
       CalErr_NoEyeSelected},
      {"initialise nine targets", [&] { return initialise(true, true, 7); }, CalErr_Ok},
      {"worst target while targets remain", [&] { return request(ExCmd_WorstTarget); },
       CalErr_TargetsRemaining},
      {"score while targets remain",
       [&] { return request(ExCmd_Score, [&](CalibrationRequestBox& b) { b.leftScoreMm = 42; }); },
       CalErr_TargetsRemaining},
      {"apply while targets remain", [&] { return request(ExCmd_Apply); }, CalErr_TargetsRemaining},
      {"calibrate a target beyond the count", [&] { return calibrate(9, {}); },
       CalErr_BadTargetIndex},
      {"calibrate a negative target", [&] { return calibrate(-1, {}); }, CalErr_BadTargetIndex},
      {"a command the engine does not know", [&] { return request(ExCalibrationCommand{42}); },
       CalErr_RequestFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), c.result) << c.what;
    // After each answer the box is free again: no pending request, and the command is back to
    // Idle.
    EXPECT_EQ(pendingRequest(*object), 0u) << c.what << ": the box is free again";
    EXPECT_EQ(box().command, ExCmd_Idle) << c.what;
  }
  // Seven targets were asked for and the box now reads 9, so the engine writes the count it
  // actually uses back into the box.
  EXPECT_EQ(box().targetCount, 9u) << "the count is snapped in place";
  EXPECT_EQ(box().leftScoreMm, 42) << "a refused score leaves the fields";
  // Every request, refused ones included, caused exactly one wake-up.
  EXPECT_EQ(wakeUps.load(), static_cast<int>(std::size(cases)));
}

// Any process may write the box: values out of range are refused with a failed request and
// change nothing, and an eye switch byte of 2 is on.
TEST_F(CalibrationRequestServerTest, BoxValuesOutOfRangeAreRefused) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string what;
    Fill fill;
    std::int32_t result;
  };
  // Copies a raw byte into the bool's storage, which produces a switch whose byte is 2; no plain
  // bool assignment can do that.
  const auto setSwitch = [](bool& flag, std::uint8_t byte) { std::memcpy(&flag, &byte, 1); };
  const Case initialising[] = {
      {"display width not a number", [&](CalibrationRequestBox& b) { b.displayWidthMm = kNaN; },
       CalErr_RequestFailed},
      {"display height infinite",
       [&](CalibrationRequestBox& b) {
         b.displayHeightMm = std::numeric_limits<double>::infinity();
       },
       CalErr_RequestFailed},
      {"display width 0", [&](CalibrationRequestBox& b) { b.displayWidthMm = 0; },
       CalErr_RequestFailed},
      {"display height negative", [&](CalibrationRequestBox& b) { b.displayHeightMm = -215; },
       CalErr_RequestFailed},
      {"negative margin", [&](CalibrationRequestBox& b) { b.marginPix = -1; },
       CalErr_RequestFailed},
      {"margin of half the screen's height", [&](CalibrationRequestBox& b) { b.marginPix = 384; },
       CalErr_RequestFailed},
      {"largest margin", [&](CalibrationRequestBox& b) { b.marginPix = INT32_MAX; },
       CalErr_RequestFailed},
      {"eye switch bytes 2 and 0",
       [&](CalibrationRequestBox& b) {
         setSwitch(b.leftEnabled, 2);
         setSwitch(b.rightEnabled, 0);
       },
       CalErr_Ok},
  };
  for (const Case& c : initialising) {
    // Each case starts with no run. The base fields are all in range, and each case then spoils
    // exactly one of them, or only the switches.
    engine.uninitialize();
    const std::optional<std::int32_t> result =
        request(ExCmd_Initialize, [&](CalibrationRequestBox& b) {
          b.leftEnabled = b.rightEnabled = true;
          b.targetCount = 5;
          b.marginPix = 20;
          b.displayWidthMm = 285;
          b.displayHeightMm = 215;
          c.fill(b);
        });
    EXPECT_EQ(result, c.result) << c.what;
    // A refused initialise leaves the engine uninitialised, and an accepted one initialises it.
    EXPECT_EQ(initialised(), c.result == CalErr_Ok) << c.what;
  }
  // The last case leaves a run with only the left eye on, so each target is calibrated with the
  // eyes looking at its position and the right score stays 0.
  double leftMm = -1, rightMm = -1;
  std::uint32_t index = 0;
  while (engine.getNextUncalibratedTargetIndex(index)) {
    std::int32_t x = 0, y = 0;
    ASSERT_EQ(engine.getTargetPosition(index, x, y), CalErr_Ok);
    ASSERT_EQ(calibrate(static_cast<std::int32_t>(index), lookingAt({x, y})), CalErr_Ok) << index;
  }
  ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok);
  EXPECT_EQ(rightMm, 0.0) << "only the left eye, whose switch byte was 2, was calibrated";

  // A calibration applied for a screen of no size would map every gaze to the origin.
  struct Screen {
    std::int32_t width, height;
  };
  // A zero size, a negative height and the smallest int width must each be refused.
  const Screen screens[] = {{0, 0}, {1024, -768}, {INT32_MIN, 768}};
  for (const Screen& screen : screens) {
    EXPECT_EQ(request(ExCmd_Apply,
                      [&](CalibrationRequestBox& b) {
                        b.screenWidthPix = screen.width;
                        b.screenHeightPix = screen.height;
                      }),
              CalErr_RequestFailed)
        << screen.width << "x" << screen.height;
    EXPECT_TRUE(initialised()) << "the calibration can still be applied";
  }
  // No refused apply has written an applied calibration for the left eye.
  EXPECT_FALSE(object->applied[0].valid);
}

TEST_F(CalibrationRequestServerTest, ACalibrateRequestIsAnsweredWhenItsTargetHasEnded) {
  ASSERT_EQ(initialise(true, true, 5), CalErr_Ok);
  struct Case {
    std::string what;
    CalibrationImageData eyes;
    std::int32_t result;
  };
  CalibrationImageData onlyRight = lookingAt({100, 100});
  onlyRight.left.valid = false;
  CalibrationImageData onlyLeft = lookingAt({100, 100});
  onlyLeft.right.valid = false;
  const Case cases[] = {
      {"no eye seen", {}, CalErr_NoEyeData},
      {"only the right eye seen", onlyRight, CalErr_NoLeftEyeData},
      {"only the left eye seen", onlyLeft, CalErr_NoRightEyeData},
      {"both eyes seen", lookingAt({100, 100}), CalErr_Ok},
  };
  // Every case calibrates target 0; only the last, with both eyes seen, succeeds, so target 0
  // counts as done afterwards.
  for (const Case& c : cases) {
    const std::uint32_t number = post(ExCmd_CalibrateTarget, [](CalibrationRequestBox& b) {
      b.targetIndex = 0;
      b.targetDurationMs = 100;
    });
    // After one frame the request must still be running and waiting in the box, showing that the
    // answer comes only once the target's time has passed.
    frame(c.eyes);
    EXPECT_FALSE(isAnswered(*object, number)) << c.what << ": answered before the target ran";
    EXPECT_EQ(box().command, ExCmd_TargetRunning) << c.what;
    EXPECT_EQ(pendingRequest(*object), number) << c.what << ": waits in the box between frames";
    EXPECT_EQ(answer(number, 20, c.eyes), c.result) << c.what;
  }
  std::int32_t x = 0, y = 0;
  // The index 77 is written first to show that NextTarget replaces it with the next target, 1, and
  // fills in that target's position.
  ASSERT_EQ(request(ExCmd_NextTarget, [](CalibrationRequestBox& b) { b.targetIndex = 77; }),
            CalErr_Ok);
  EXPECT_EQ(box().targetIndex, 1) << "target 0 is done";
  ASSERT_EQ(engine.getTargetPosition(1, x, y), CalErr_Ok);
  EXPECT_EQ(box().targetXPix, x);
  EXPECT_EQ(box().targetYPix, y);
}

TEST_F(CalibrationRequestServerTest, AWholeCalibrationRunsThroughTheBox) {
  ASSERT_EQ(initialise(true, true, 5), CalErr_Ok);
  int targets = 0;
  // The loop ends when NextTarget stops answering Ok. Because targets++ < 5 is checked after the
  // request, a sixth Ok would leave the count at 6 and fail the check below.
  while (request(ExCmd_NextTarget) == CalErr_Ok && targets++ < 5) {
    const LPoint target{box().targetXPix, box().targetYPix};
    ASSERT_EQ(calibrate(box().targetIndex, lookingAt(target)), CalErr_Ok) << targets;
  }
  EXPECT_EQ(targets, 5);
  EXPECT_EQ(box().result, CalErr_NoTargetsRemaining);

  ASSERT_EQ(request(ExCmd_Score), CalErr_Ok);
  // The eye data is generated exactly from each target's position, so both fitted scores are
  // expected to be under 1 mm.
  EXPECT_LT(box().leftScoreMm, 1.0);
  EXPECT_LT(box().rightScoreMm, 1.0);

  const std::int32_t lastCalibrated = 4;
  ASSERT_EQ(request(ExCmd_WorstTarget), CalErr_Ok);
  EXPECT_NE(box().targetIndex, lastCalibrated) << "the target just redone is passed over";
  std::int32_t x = 0, y = 0;
  ASSERT_EQ(engine.getTargetPosition(static_cast<std::uint32_t>(box().targetIndex), x, y),
            CalErr_Ok);
  EXPECT_EQ((LPoint{box().targetXPix, box().targetYPix}), (LPoint{x, y}));

  ASSERT_EQ(request(ExCmd_Apply,
                    [](CalibrationRequestBox& b) {
                      b.screenWidthPix = 1024;
                      b.screenHeightPix = 768;
                    }),
            CalErr_Ok);
  // After the apply, the left eye's vector for (300,200) must map back to within 2 pixels of that
  // point.
  EXPECT_FALSE(initialised()) << "applying ends the run";
  EXPECT_TRUE(object->applied[0].valid && object->applied[1].valid);
  const LPoint mapped = engine.interpolate(Eye::Left, eyeLookingAt({300, 200}, 1000).x,
                                           eyeLookingAt({300, 200}, 1000).y);
  EXPECT_NEAR(mapped.x, 300, 2);
  EXPECT_NEAR(mapped.y, 200, 2);
}

TEST_F(CalibrationRequestServerTest, AWithdrawnRequestIsNeverCarriedOut) {
  const std::uint32_t number = post(ExCmd_Initialize, [](CalibrationRequestBox& b) {
    b.leftEnabled = b.rightEnabled = true;
    b.targetCount = 5;
  });
  // Withdrawn before any frame runs: five frames neither initialise the engine nor answer it, and
  // a second withdrawal finds it Gone.
  EXPECT_EQ(withdrawRequest(*object, number), Withdrawal::Withdrawn);
  for (int f = 0; f < 5; ++f) frame();
  EXPECT_FALSE(initialised());
  EXPECT_FALSE(isAnswered(*object, number));
  EXPECT_EQ(withdrawRequest(*object, number), Withdrawal::Gone);

  // A calibrate request withdrawn while its target runs gets no answer, late or not.
  ASSERT_EQ(initialise(true, true, 5), CalErr_Ok);
  const std::uint32_t calibrating = post(ExCmd_CalibrateTarget, [](CalibrationRequestBox& b) {
    b.targetIndex = 0;
    b.targetDurationMs = 50;
  });
  frame();
  ASSERT_EQ(box().command, ExCmd_TargetRunning);
  EXPECT_EQ(withdrawRequest(*object, calibrating), Withdrawal::Withdrawn);
  // Ten frames cover 100 ms, past the 50 ms target, yet the withdrawn request still gets no
  // answer.
  for (int f = 0; f < 10; ++f) frame(lookingAt({50, 50}));
  EXPECT_FALSE(isAnswered(*object, calibrating));

  // Once answered, a request cannot be withdrawn any more.
  const std::uint32_t answered = post(ExCmd_NextTarget);
  frame();
  // A single frame answers NextTarget, so a later withdrawal reports Answered.
  EXPECT_EQ(withdrawRequest(*object, answered), Withdrawal::Answered);
}

TEST_F(CalibrationRequestServerTest, AnOpenRequestIsAnsweredOnlyByLoadingACalibrationFile) {
  // The result is set to Ok first so that an unwanted write of CalibrationNotFound would show.
  storeShared(box().result, static_cast<std::int32_t>(CalErr_Ok));
  EXPECT_FALSE(answerOpenCalibrationRequest(*object, CalErr_CalibrationNotFound)) << "nobody waits";
  EXPECT_EQ(box().result, CalErr_Ok) << "a result nobody asked for is not stored";

  // An Idle command is left alone by frames; only answerOpenCalibrationRequest answers it, and
  // only once.
  const std::uint32_t number = post(ExCmd_Idle);
  for (int f = 0; f < 3; ++f) frame();
  EXPECT_FALSE(isAnswered(*object, number)) << "the frame thread leaves it";
  EXPECT_TRUE(answerOpenCalibrationRequest(*object, CalErr_CalibrationNotFound));
  EXPECT_TRUE(isAnswered(*object, number));
  EXPECT_EQ(box().result, CalErr_CalibrationNotFound);
  EXPECT_FALSE(answerOpenCalibrationRequest(*object, CalErr_Ok)) << "answered once";

  // Loading the file does not take a request meant for the frame thread.
  const std::uint32_t next = post(ExCmd_NextTarget);
  EXPECT_FALSE(answerOpenCalibrationRequest(*object, CalErr_Ok));
  // The NextTarget request stays for the frame thread, which answers NotInitialized because this
  // test never initialised a run.
  EXPECT_EQ(answer(next), CalErr_NotInitialized);
}

TEST_F(CalibrationRequestServerTest, RequestNumbersNeverRepeatTheLastOneNorTakeTheServedBit) {
  // With requestLast at kServedBit - 1, the next number would reach the served bit, so numbering
  // starts again at 1 and then continues with 2.
  box().requestLast = kServedBit - 1;
  const std::uint32_t first = post(ExCmd_Idle);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(withdrawRequest(*object, first), Withdrawal::Withdrawn);
  EXPECT_EQ(post(ExCmd_Idle), 2u);
}

// A client thread posting requests (and giving some up at once) while the frame thread serves:
// every answer it takes is the answer to its own request.
TEST_F(CalibrationRequestServerTest, AClientAndTheFrameThreadPairEveryAnswerWithItsRequest) {
  // With nine targets and none calibrated, every correct NextTarget answer is Ok with index 0 and
  // every correct Score answer is TargetsRemaining; any other answer belonged to another request.
  ASSERT_EQ(initialise(true, true, 9), CalErr_Ok);
  std::atomic<bool> done{false};
  std::thread frames([&] {
    while (!done.load()) {
      engine.sendImageData({});
      std::this_thread::yield();
    }
  });
  int wrong = 0, answered = 0, withdrawn = 0;
  for (int i = 0; i < 400; ++i) {
    const bool askNext = i % 2 == 0;
    const std::uint32_t number =
        askNext ? post(ExCmd_NextTarget)
                : post(ExCmd_Score, [](CalibrationRequestBox& b) { b.leftScoreMm = -1; });
    // Every fifth request is withdrawn at once. If it was already answered it is counted as
    // answered; if it is being served, the loop waits until withdrawal reports something else.
    if (i % 5 == 4) {
      const Withdrawal outcome = withdrawRequest(*object, number);
      if (outcome != Withdrawal::Answered) {
        while (withdrawRequest(*object, number) == Withdrawal::BeingServed) {
          std::this_thread::yield();
        }
        ++withdrawn;
        continue;
      }
    }
    // Waits at most 10 seconds for an answer, so a lost request fails the test instead of hanging
    // it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!isAnswered(*object, number) && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::yield();
    }
    ASSERT_TRUE(isAnswered(*object, number)) << i;
    ++answered;
    const std::int32_t result = loadShared(box().result);
    if (askNext) {
      wrong += result != CalErr_Ok || box().targetIndex != 0;
    } else {
      wrong += result != CalErr_TargetsRemaining;
    }
  }
  done = true;
  frames.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(answered, 0);
  // Each of the 400 requests must end up either answered or withdrawn.
  EXPECT_GT(withdrawn + answered, 399);
}

}  // namespace
