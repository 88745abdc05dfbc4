// The settings window shows the values in force: a person opens it by gaze (the toolbar's Settings
// button) and its Activation Offset and No Scroll Area Size editors show what the hot spots and
// the scroll overlay use, whether the profile holds the two keys or lacks them (a new profile).
// What an editor shows is read from Ravix's verbose log, where each editor says it as it comes
// on the screen.
#include <QRegularExpression>
#include <chrono>
#include <optional>

#include "GazeJourney.h"
#include "JourneyStep.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

// The last value the log says the editor titled `title` showed; nothing when it never showed.
std::optional<QString> shownBy(const QString& log, const QString& title) {
  const QRegularExpression line(
      QStringLiteral("^\\s*%1 shows (.*)$").arg(QRegularExpression::escape(title)),
      QRegularExpression::MultilineOption);
  std::optional<QString> shown;
  for (auto match = line.globalMatch(log); match.hasNext();) shown = match.next().captured(1);
  return shown;
}

class EditorValuesJourney : public GazeJourney {
 protected:
  // Opens the settings window by gaze and checks what the two editors show.
  void expectTheEditorsShow(const QString& offset, const QString& noScrollArea) {
    ASSERT_STEP(person().selectButton("SHOW_SETTINGS", {"the settings window to open", [&] {
                                                          return ravix().settingsWindowShown();
                                                        }}));
    std::optional<QString> offsetShown;
    std::optional<QString> areaShown;
    const bool bothShown = pollUntil(
        [&] {
          const QString log = ravix().logText();
          offsetShown = shownBy(log, QStringLiteral("Activation Offset"));
          areaShown = shownBy(log, QStringLiteral("No Scroll Area Size"));
          return offsetShown && areaShown;
        },
        20s, 100ms);
    ASSERT_TRUE(bothShown) << "the settings window is open, but its log does not say what the "
                              "two editors show; see "
                           << ravix().keepForReading() << journal();
    EXPECT_EQ(offsetShown->toStdString(), offset.toStdString())
        << "Activation Offset shows another value than the hot spots use";
    EXPECT_EQ(areaShown->toStdString(), noScrollArea.toStdString())
        << "No Scroll Area Size shows another value than the scroll overlay uses";
  }
};

TEST_F(EditorValuesJourney, ANewProfilesEditorsShowTheDefaultsInForce) {
  ASSERT_NO_FATAL_FAILURE(begin("editor-defaults", JourneySetup{}));
  // The hot spots open 3 px beyond the screen's edge; the overlay's still area is a quarter.
  expectTheEditorsShow(QStringLiteral("3"), QStringLiteral("0.25"));
}

TEST_F(EditorValuesJourney, StoredValuesBetweenTheEditorsOptionsAreShownAsStored) {
  JourneySetup setup;
  setup.ravix.profile = {{"Toolbar/activation_offset", 7}, {"Scrolling/dead_zone_size", 0.5}};
  ASSERT_NO_FATAL_FAILURE(begin("editor-stored", setup));
  expectTheEditorsShow(QStringLiteral("7"), QStringLiteral("0.5"));
}

}  // namespace
}  // namespace ravix::journeys
