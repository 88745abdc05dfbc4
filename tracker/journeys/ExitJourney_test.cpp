// The person ends Vistrel with their eyes: a dwell on Exit in the main window opens the exit
// question, a dwell on its Yes ends the program in order (exit code 0, and its log says it left
// through Exit and then shut down).
#include <QString>

#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;

TEST_F(TrackerJourney, ThePersonEndsVistrelByDwellingOnExitAndYes) {
  ASSERT_NO_FATAL_FAILURE(begin("exit", TrackerJourneySetup{}));
  const auto buttons = mainView();
  ASSERT_TRUE(buttons);
  ASSERT_STEP(dwellOn("Exit", buttons->exit, windowSign("the exit question", "Exit?")));

  const auto question = vistrel().windowRect("Exit?");
  ASSERT_TRUE(question) << "the exit question went again" << situation();
  std::vector<PixelRect> answers;
  eyesim::journey::pollUntil(
      [&] { return (answers = findButtonsOnScreen(person().screen(), *question)).size() == 2; },
      10s, 200ms);
  ASSERT_EQ(answers.size(), 2u) << "wanted Yes and No side by side in the exit question at "
                                << rectText(*question) << "; saw " << rectsText(answers)
                                << situation();
  ASSERT_STEP(dwellOn("Yes", answers.front(),
                      {"Vistrel to end", [&] { return vistrel().hasEnded(); }}, 30s));
  rest();
  EXPECT_EQ(vistrel().waitForExit(0ms), 0) << "Vistrel " << vistrel().howItRuns() << situation();
  const QString log = vistrel().logText();
  const qsizetype exit = log.lastIndexOf(QStringLiteral("OnExit Called"));
  EXPECT_GE(exit, 0) << "the log does not say Vistrel left through Exit:\n"
                     << log.right(2000).toStdString();
  EXPECT_GT(log.indexOf(QStringLiteral("On Destroy Called"), exit), exit)
      << "the log has no orderly shutdown after Exit:\n"
      << log.right(2000).toStdString();
}

}  // namespace
}  // namespace vistrel::journeys
