// The exchange library's exported functions called as a careless C client calls them: through
// the plain names with C declarations, where the C++ header's references are pointers and
// anything may be NULL. Every call answers its failure value at once and touches nothing
// through a null pointer. The library is loaded once into this test program, under its own
// MORVANE_IPC_PREFIX, so this program is the first to map the block (and owns the engine).
#include <SondrelAPI.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "OwnIpcPrefix.h"

namespace {

using namespace std::chrono_literals;

class CallerArgumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string prefix =
        platform::testing::runPrefixFollowedBy("t" + std::to_string(getpid()) + "_callerargs_");
    setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
    library_ = dlopen(SONDREL_API_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  }

  void SetUp() override { ASSERT_NE(library_, nullptr) << dlerror(); }

  // The export `name` as a function of type F (a C declaration, or the C++ one by decltype).
  template <typename F>
  static F* function(const char* name) {
    return reinterpret_cast<F*>(dlsym(library_, name));
  }

  static void* library_;
};

void* CallerArgumentsTest::library_ = nullptr;

struct Call {
  std::string what;
  std::function<bool()> refused;  // true when the call answered its failure value
};

void expectRefusedAtOnce(const std::vector<Call>& calls) {
  for (const Call& call : calls) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(call.refused()) << call.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << call.what << " waited";
  }
}

TEST_F(CallerArgumentsTest, NullRecordPointersAreRefused) {
  std::vector<Call> calls;
  for (const char* name : {"GetClickingOptions", "GetCalibrationOptions", "GetProcessingOptions",
                           "GetCameraOptions", "GetToolbarOptions"}) {
    auto* get = function<bool(void*)>(name);
    ASSERT_NE(get, nullptr) << name;
    calls.push_back({name, [get] { return !get(nullptr); }});
  }
  expectRefusedAtOnce(calls);
}

TEST_F(CallerArgumentsTest, NullPointersOfTheSmallValuesAreRefusedAndTheOthersUntouched) {
  auto* focusAndDistance = function<bool(double*, double*)>("GetFocusAndDistance");
  auto* serialNumber = function<bool(std::int32_t*)>("GetSerialNumber");
  ASSERT_TRUE(focusAndDistance && serialNumber);
  double focus = -1, distance = -1;
  expectRefusedAtOnce({
      {"focus NULL", [&] { return !focusAndDistance(nullptr, &distance); }},
      {"distance NULL", [&] { return !focusAndDistance(&focus, nullptr); }},
      {"serial NULL", [&] { return !serialNumber(nullptr); }},
  });
  EXPECT_EQ(focus, -1);
  EXPECT_EQ(distance, -1);
  EXPECT_TRUE(focusAndDistance(&focus, &distance)) << "the same call with both pointers";
  EXPECT_EQ(distance, 1000.0);
}

TEST_F(CallerArgumentsTest, NullPointersOfTheImageFunctionsAreRefused) {
  auto* imageData = function<bool(std::uint32_t, ImageData*)>("GetImageData");
  auto* imageDataEx = function<bool(std::uint32_t, ImageDataEx*)>("GetImageDataEx");
  auto* withLatency = function<bool(std::uint32_t, ImageData*, double*)>("GetImageDataAndLatency");
  auto* query = function<bool(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, bool*)>(
      "QueryBulkCapture");
  auto* readBulk = function<bool(std::uint32_t, ImageData*)>("ReadBulkCapture");
  ASSERT_TRUE(imageData && imageDataEx && withLatency && query && readBulk);
  ImageData image{};
  double latency = -1;
  std::int32_t c = 0, r = 0, d = 0, q = 0;
  bool running = false;
  expectRefusedAtOnce({
      {"GetImageData NULL", [&] { return !imageData(0xFFFFFFFF, nullptr); }},
      {"GetImageDataEx NULL", [&] { return !imageDataEx(0xFFFFFFFF, nullptr); }},
      {"GetImageDataAndLatency NULL image", [&] { return !withLatency(0, nullptr, &latency); }},
      {"GetImageDataAndLatency NULL latency",
       [&] { return !withLatency(0xFFFFFFFF, &image, nullptr); }},
      {"QueryBulkCapture NULL captured", [&] { return !query(nullptr, &r, &d, &q, &running); }},
      {"QueryBulkCapture NULL running", [&] { return !query(&c, &r, &d, &q, nullptr); }},
      {"ReadBulkCapture NULL", [&] { return !readBulk(0xFFFFFFFF, nullptr); }},
  });
  EXPECT_EQ(latency, 0.0) << "a failed read reports no latency";
}

// The client calibration family refuses null pointers before it waits for the box.
TEST_F(CallerArgumentsTest, NullPointersOfTheClientCalibrationAreRefusedBeforeAnyWait) {
  using TargetRequest = std::int32_t(std::int32_t*, std::int32_t*, std::int32_t*);
  auto* next = function<TargetRequest>("GetNewTargetPositionEx");
  auto* worst = function<TargetRequest>("GetWorstTargetPositionEx");
  auto* score = function<std::int32_t(double*, double*)>("GetScoreEx");
  ASSERT_TRUE(next && worst && score);
  std::int32_t x = 0, y = 0, index = 0;
  double left = 0, right = 0;
  std::vector<Call> calls;
  for (const auto& named : {std::pair<std::string, TargetRequest*>{"next", next},
                            std::pair<std::string, TargetRequest*>{"worst", worst}}) {
    TargetRequest* request = named.second;
    calls.push_back(
        {named.first + " x NULL", [&, request] { return request(nullptr, &y, &index) == 10; }});
    calls.push_back(
        {named.first + " y NULL", [&, request] { return request(&x, nullptr, &index) == 10; }});
    calls.push_back(
        {named.first + " index NULL", [&, request] { return request(&x, &y, nullptr) == 10; }});
  }
  calls.push_back({"score left NULL", [&] { return score(nullptr, &right) == 10; }});
  calls.push_back({"score right NULL", [&] { return score(&left, nullptr) == 10; }});
  expectRefusedAtOnce(calls);
}

// The tracker's own functions take C++ declarations; their pointers may still be null.
TEST_F(CallerArgumentsTest, NullPointersOfTheTrackersCalibrationFunctionsAreRefused) {
  using InitializeTargets = CalibrationErrorInternal(bool, bool, std::uint32_t, LPoint*);
  auto* initialize = function<InitializeTargets>("_Z20Calibrate_InitializebbjP6LPoint");
  auto* writeData = function<decltype(Calibrate_WriteData)>("_Z19Calibrate_WriteDataPKci");
  auto* readData = function<decltype(Calibrate_ReadData)>("_Z18Calibrate_ReadDataPKci");
  auto* leftScore =
      function<decltype(Calibrate_CurrentLeftScore)>("_Z26Calibrate_CurrentLeftScorev");
  ASSERT_TRUE(initialize && writeData && readData && leftScore);
  EXPECT_EQ(initialize(true, true, 5, nullptr), CalErr_BadTargetIndex);
  const double scoreBefore = leftScore();
  writeData(nullptr, 1017);
  readData(nullptr, 1017);
  EXPECT_EQ(leftScore(), scoreBefore) << "reading no file leaves the calibration in force";
}

}  // namespace
