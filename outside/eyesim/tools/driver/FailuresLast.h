// A journey's failure is the last thing its program prints. A journey that fails prints much after
// its failure (its tear-down keeps Ravix's folder and prints what the person's program recorded),
// and the test command shows only the last lines each failed test printed: this printer wraps
// GoogleTest's own and, once the program's summary is out, prints every failure again, its place
// and the first lines of its message.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace eyesim::journey {

class FailuresLast : public ::testing::EmptyTestEventListener {
 public:
  // Puts the printer in place of GoogleTest's default one, which it wraps.
  static void install();

  explicit FailuresLast(std::unique_ptr<::testing::TestEventListener> printer);

  void OnTestProgramStart(const ::testing::UnitTest& unit) override;
  void OnTestIterationStart(const ::testing::UnitTest& unit, int iteration) override;
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& unit) override;
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unit) override;
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override;
  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestPartResult(const ::testing::TestPartResult& result) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& unit) override;
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& unit) override;
  void OnTestIterationEnd(const ::testing::UnitTest& unit, int iteration) override;
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override;

  // A failure as it is printed again: "<test>: <file>:<line>: " and the message's first
  // `kMessageLines` lines, saying how many more it had.
  static constexpr int kMessageLines = 12;
  static std::string summary(const std::string& test, const ::testing::TestPartResult& result);

 private:
  std::unique_ptr<::testing::TestEventListener> printer_;
  std::string test_;
  std::vector<std::string> failures_;
};

}  // namespace eyesim::journey
