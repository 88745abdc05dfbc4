// The one loader of the camera SDKs: both SDK tables resolve against their stand-ins, and an SDK
// that is missing or lacks an entry point leaves an empty table and says what was missing.
#include "CameraSdkLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FlyCaptureLibrary.h"
#include "SumixLibrary.h"

namespace vistrel::test {
namespace {

TEST(CameraSdkLibraryTest, BothCameraSdkTablesResolveAgainstTheirStandIns) {
  FlyCaptureLibrary fly;
  EXPECT_TRUE(fly.Load()) << fly.errorText();
  EXPECT_NE(fly.flycaptureGrabImage2, nullptr);
  EXPECT_EQ(fly.errorText(), "");

  SumixLibrary sumix;
  EXPECT_TRUE(sumix.Load()) << sumix.errorText();
  EXPECT_NE(sumix.CxGetFramePtr, nullptr);
  EXPECT_EQ(sumix.errorText(), "");
}

// An SDK of two entry points, the second one named by the test.
class TwoEntrySdk final : public CameraSdkLibrary {
 public:
  TwoEntrySdk(std::string windowsName, const char* secondName)
      : CameraSdkLibrary(std::move(windowsName)), secondName_(secondName) {}

  decltype(&::flycaptureCreateContext) first = nullptr;
  decltype(&::flycaptureCreateContext) second = nullptr;

 private:
  void ResolveEntryPoints() override {
    Resolve(first, "flycaptureCreateContext");
    Resolve(second, secondName_);
  }
  void ClearEntryPoints() override { first = second = nullptr; }

  const char* secondName_;
};

TEST(CameraSdkLibraryTest, AnSdkThatIsMissingOrLacksAnEntryPointLeavesNoEntryPointAndSaysWhat) {
  struct Case {
    const char* name;
    const char* file;
    const char* secondEntry;
    const char* reasonNames;  // a part of errorText()
  };
  const Case cases[] = {
      {"entry point missing", "PGRFlyCapture.dll", "flycaptureNoSuchCall", "flycaptureNoSuchCall"},
      {"library missing", "NoSuchCameraSdk.dll", "flycaptureDestroyContext",
       "libNoSuchCameraSdk.so"},
  };
  for (const Case& c : cases) {
    TwoEntrySdk sdk(c.file, c.secondEntry);
    EXPECT_FALSE(sdk.Load()) << c.name;
    EXPECT_FALSE(sdk.isLoaded()) << c.name;
    // The entry point found before the missing one is not left behind for a caller to use.
    EXPECT_EQ(sdk.first, nullptr) << c.name;
    EXPECT_EQ(sdk.second, nullptr) << c.name;
    EXPECT_NE(sdk.errorText().find(c.reasonNames), std::string::npos)
        << c.name << ": " << sdk.errorText();
    EXPECT_FALSE(sdk.Load()) << c.name << ": a second load gives the first answer";
  }
}

}  // namespace
}  // namespace vistrel::test
