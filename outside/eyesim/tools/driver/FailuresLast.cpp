// GoogleTest's printer, with every failure printed again at the end.
#include "FailuresLast.h"

#include <cstdio>
#include <sstream>

namespace eyesim::journey {

void FailuresLast::install() {
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  // Release takes GoogleTest's default printer out of the list and hands over its ownership. When
  // none is there, nothing is installed and failures are not printed again.
  std::unique_ptr<::testing::TestEventListener> printer(
      listeners.Release(listeners.default_result_printer()));
  // The listener list takes ownership of the wrapper.
  if (printer) listeners.Append(new FailuresLast(std::move(printer)));
}

FailuresLast::FailuresLast(std::unique_ptr<::testing::TestEventListener> printer)
    : printer_(std::move(printer)) {}

std::string FailuresLast::summary(const std::string& test,
                                  const ::testing::TestPartResult& result) {
  std::string said = test + ": ";
  said += result.file_name() ? result.file_name() : "(unknown file)";
  // A negative line number means none is known, and then only the file is named.
  if (result.line_number() >= 0) said += ":" + std::to_string(result.line_number());
  said += ":\n";
  std::istringstream message(result.message());
  std::string line;
  int lines = 0;
  int more = 0;
  // Keeps the first kMessageLines lines and counts the rest. A 15-line message prints 12 lines and
  // "(3 more lines above)".
  while (std::getline(message, line)) {
    if (lines < kMessageLines) {
      said += "  " + line + "\n";
      ++lines;
    } else {
      ++more;
    }
  }
  if (more > 0) said += "  (" + std::to_string(more) + " more lines above)\n";
  return said;
}

// Each callback passes the event on to the wrapped printer unchanged, so the usual output appears
// as before.
void FailuresLast::OnTestProgramStart(const ::testing::UnitTest& unit) {
  printer_->OnTestProgramStart(unit);
}
void FailuresLast::OnTestIterationStart(const ::testing::UnitTest& unit, int iteration) {
  printer_->OnTestIterationStart(unit, iteration);
}
void FailuresLast::OnEnvironmentsSetUpStart(const ::testing::UnitTest& unit) {
  printer_->OnEnvironmentsSetUpStart(unit);
}
void FailuresLast::OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unit) {
  printer_->OnEnvironmentsSetUpEnd(unit);
}
void FailuresLast::OnTestSuiteStart(const ::testing::TestSuite& suite) {
  printer_->OnTestSuiteStart(suite);
}
void FailuresLast::OnTestStart(const ::testing::TestInfo& test) {
  // Records the name here so that the failures reported during the test carry it. A failure
  // outside any test gets the last name set, or an empty one.
  test_ = std::string(test.test_suite_name()) + "." + test.name();
  printer_->OnTestStart(test);
}
void FailuresLast::OnTestPartResult(const ::testing::TestPartResult& result) {
  // Only failed parts are kept, and each is summarised when it is reported.
  if (result.failed()) failures_.push_back(summary(test_, result));
  printer_->OnTestPartResult(result);
}
void FailuresLast::OnTestEnd(const ::testing::TestInfo& test) { printer_->OnTestEnd(test); }
void FailuresLast::OnTestSuiteEnd(const ::testing::TestSuite& suite) {
  printer_->OnTestSuiteEnd(suite);
}
void FailuresLast::OnEnvironmentsTearDownStart(const ::testing::UnitTest& unit) {
  printer_->OnEnvironmentsTearDownStart(unit);
}
void FailuresLast::OnEnvironmentsTearDownEnd(const ::testing::UnitTest& unit) {
  printer_->OnEnvironmentsTearDownEnd(unit);
}
void FailuresLast::OnTestIterationEnd(const ::testing::UnitTest& unit, int iteration) {
  printer_->OnTestIterationEnd(unit, iteration);
}
void FailuresLast::OnTestProgramEnd(const ::testing::UnitTest& unit) {
  // Forwards first, so the failures are printed again after GoogleTest's own summary and are the
  // last thing shown.
  printer_->OnTestProgramEnd(unit);
  if (failures_.empty()) return;
  std::printf("\nwhere it failed (each failure again, the first %d lines of its message):\n",
              kMessageLines);
  for (const std::string& failure : failures_) std::printf("%s", failure.c_str());
  // Flushes so the text is out even if the program ends without flushing stdout.
  std::fflush(stdout);
}

}  // namespace eyesim::journey
