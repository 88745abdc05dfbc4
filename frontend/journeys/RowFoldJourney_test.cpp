// A person who can move only their eyes folds the last row of the shipped layout's left toolbar
// by a stray dwell on its row icon. The folded icon, as large as a button, stands where the row
// icon was: their resting gaze does not unfold it, and once they have glanced away and look back
// at the same place, a dwell there unfolds the row. Under the gaze that rests on there again,
// nothing acts unasked (a row folded again, or the lock switched on, which would leave the
// toolbar over the person's program). The toolbar, the way back, still slides out when the
// person looks away, and comes back whole. The fold, undone at once as after a stray dwell, is
// never written to the person's profile.
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <string>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::ButtonQuery;
using eyesim::driver::ScreenEdge;

// The profile's dwell time (the default).
constexpr auto kRowFoldDwell = 1500ms;
constexpr auto kRowFoldToolbarLimit = 15s;
// How far a resting eye settles beside the point it rests on; towards the toolbar's inside, as
// a look beyond the toolbar would hide it.
constexpr double kDriftPix = 35.0;
// A row icon is about two thirds of a button across (the toolbar's own proportion).
constexpr double kRowIconShare = 0.66;
// A toolbar is "whole again" when its width is within this of the width it had unfolded.
constexpr int kSameSizePix = 4;

Sign toolbarWidth(SimulatedPerson& person, std::string what, std::function<bool(int)> fits) {
  return {std::move(what), [&person, fits = std::move(fits)] {
            const auto now = person.toolbarNowOf("TOGGLE_TOOLBAR_LOCK");
            return now && fits(now->widthPix);
          }};
}

// The rows the person's profile holds folded (keys of Collapsed_Rows that are true).
QStringList foldedRowsSaved(const JourneyRavix& ravix) {
  QSettings profile(ravix.profileFolder() + QStringLiteral("/Ravix.ini"), QSettings::IniFormat);
  profile.beginGroup(QStringLiteral("Collapsed_Rows"));
  QStringList folded;
  for (const QString& key : profile.childKeys()) {
    if (profile.value(key).toBool()) folded << key;
  }
  return folded;
}

// How often Ravix folded or unfolded a row so far, as its log tells once it has dealt with the
// row icon's selection. The toolbar keeps its width as its last row folds (the folded icon is as
// large as a button), so the screen does not tell it.
int rowFoldsLogged(const JourneyRavix& ravix) {
  return int(ravix.logText().count(QStringLiteral("A row Icon was selected!")));
}

Sign rowFolds(const JourneyRavix& ravix, std::string what, int count) {
  return {std::move(what), [&ravix, count] { return rowFoldsLogged(ravix) >= count; }};
}

TEST_F(GazeJourney, AStrayRowFoldIsUndoneWhereItHappenedAndLetsNothingActUnasked) {
  ASSERT_NO_FATAL_FAILURE(begin("row-fold", JourneySetup{}));
  const auto place = person().layout().find("TOGGLE_TOOLBAR_LOCK");
  ASSERT_TRUE(place);
  const auto& tab = person().layout().tabs[place->tab];
  ASSERT_EQ(tab.hotSpot->edge, ScreenEdge::Left) << "the shipped layout's lock is on the left";

  ASSERT_STEP(person().openToolbarOf("TOGGLE_TOOLBAR_LOCK"));
  const PixelRect whole = *person().openToolbar();
  // The row's strip (a column of the left toolbar) is led at its top by the row icon.
  const ButtonQuery query{ScreenEdge::Left,
                          whole,
                          static_cast<int>(tab.rows.size()),
                          place->row,
                          static_cast<int>(tab.rows[place->row].buttonIds.size()),
                          place->button};
  const PixelRect strip = eyesim::driver::rowStrip(query);
  const double iconSide = kRowIconShare * strip.widthPix;
  const TargetSpot rowIcon{strip.xPix + strip.widthPix / 2.0, strip.yPix + iconSide / 2.0};
  const int foldsBefore = rowFoldsLogged(ravix());
  ASSERT_STEP(person().lookUntil(
      rowIcon, rowFolds(ravix(), "the last row to fold", foldsBefore + 1), kRowFoldToolbarLimit));

  // A fold that may be a stray dwell's is not kept at once.
  EXPECT_EQ(foldedRowsSaved(ravix()).join(QLatin1Char(' ')).toStdString(), "")
      << "the fold was written to the profile as soon as it happened" << journal();

  // The person keeps looking where the row was, longer than a dwell: the folded icon under the
  // gaze that folded the row does not unfold it unasked.
  person().keepLooking(kRowFoldDwell + 500ms);
  EXPECT_EQ(rowFoldsLogged(ravix()), foldsBefore + 1)
      << "the row unfolded under the gaze that had just folded it" << journal();
  const auto folded = person().toolbarNowOf("TOGGLE_TOOLBAR_LOCK");
  ASSERT_TRUE(folded) << "the toolbar went as the row folded" << journal();

  // A glance down the emptied column, shorter than a dwell, and back: a dwell where the row icon
  // was unfolds the row.
  person().lookAt(rowIcon.xPix, strip.yPix + 0.75 * strip.heightPix);
  person().keepLooking(600ms);
  ASSERT_STEP(person().lookUntil(
      rowIcon, rowFolds(ravix(), "the row to unfold by a dwell where it folded", foldsBefore + 2),
      kRowFoldToolbarLimit));
  ASSERT_STEP(
      person().lookUntil(rowIcon,
                         toolbarWidth(person(), "the toolbar to be whole again as the row unfolds",
                                      [&](int w) { return w >= whole.widthPix - kSameSizePix; }),
                         kRowFoldToolbarLimit));

  // The person keeps looking there, over the row icon again, as a resting eye does: it settles a
  // little beside that point now and then (less than a row icon's width away, towards the
  // toolbar's inside, over the row's first button), and each settled look lasts longer than a
  // dwell.
  for (const TargetSpot by :
       {TargetSpot{0, 0}, TargetSpot{-kDriftPix, 0}, TargetSpot{0, kDriftPix}}) {
    person().lookAt(rowIcon.xPix + by.xPix, rowIcon.yPix + by.yPix);
    person().keepLooking(kRowFoldDwell + 500ms);
  }
  const auto afterRest = person().toolbarNowOf("TOGGLE_TOOLBAR_LOCK");
  EXPECT_EQ(rowFoldsLogged(ravix()), foldsBefore + 2)
      << "the row folded again under the resting gaze" << journal();
  ASSERT_TRUE(afterRest && afterRest->widthPix >= whole.widthPix - kSameSizePix)
      << "what the unfolded row put under the resting gaze at (" << rowIcon.xPix << ", "
      << rowIcon.yPix
      << ") acted unasked (the row folded again, or a button was selected and the toolbar slid "
         "out): the toolbar stands at "
      << (afterRest ? rectText(*afterRest) : std::string("nowhere")) << ", unfolded it was "
      << rectText(whole) << journal();

  // Looking away, the toolbar slides out: the lock under the resting gaze was not switched on.
  ASSERT_STEP(person().lookUntil(person().restingPlace(),
                                 {"the left toolbar to slide out (a locked one stays)",
                                  [&] { return !person().toolbarNowOf("TOGGLE_TOOLBAR_LOCK"); }},
                                 kRowFoldToolbarLimit));
  // The way back: the toolbar opens again, with the row unfolded.
  ASSERT_STEP(person().openToolbarOf("TOGGLE_TOOLBAR_LOCK"));
  EXPECT_GE(person().openToolbar()->widthPix, whole.widthPix - kSameSizePix)
      << "the toolbar came back at " << rectText(*person().openToolbar()) << ", unfolded it was "
      << rectText(whole) << journal();
  person().rest();

  // Ended as a session ends: the fold undone at once left nothing in the profile.
  ASSERT_EQ(ravix().end(), 0) << journal();
  EXPECT_EQ(foldedRowsSaved(ravix()).join(QLatin1Char(' ')).toStdString(), "")
      << "a fold undone at once was kept in the profile" << journal();
}

}  // namespace
}  // namespace ravix::journeys
