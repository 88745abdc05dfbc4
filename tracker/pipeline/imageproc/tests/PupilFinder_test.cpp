// The pupil finder on hand-built images: dark disks and ellipses are found at their centres,
// runs that are no chords are refused, the stores and tables keep their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CPupilProc2.h"
#include "TestImage.h"

namespace vistrel {
namespace {

using test::TestImage;

using test::kTestImageDensity;

class PupilFinderTest : public ::testing::Test {
 protected:
  PupilFinderTest() : throttle_(clock_), finder_(throttle_) {}

  void SetUpFor(int width, int height, double density = kTestImageDensity) {
    ASSERT_TRUE(finder_.BuildRadiusTables(CPupilProc2::InitParameters()).ok());
    ASSERT_TRUE(finder_.ScalePupilParameters({width, height, density, density}).ok());
  }
  // A search of the 30 mm window around (x, y), as while the eye is tracked.
  void Search(const TestImage& image, int x, int y, int threshold) {
    finder_.SetThreshold(threshold);
    PupilSearchRequest r;
    r.searchMode = kTrackAtLastPupil;
    r.centreXPix = x;
    r.centreYPix = y;
    finder_.FindPupil(image.view(), r);
  }

  ManualProcessClock clock_{1000.0};
  ProcessingThrottle throttle_;
  CPupilProc2 finder_;
};

TEST_F(PupilFinderTest, FindsDarkPupilsAtTheirCentresWithinAQuarterPixel) {
  struct Case {
    const char* name;
    double cx, cy, rxMm, ryMm;
  };
  const Case cases[] = {
      {"round", 100.37, 90.62, 2.5, 2.5},
      {"small", 99.81, 91.27, 1.2, 1.2},
      {"large", 100.55, 89.4, 3.6, 3.6},
      // Seen at an angle: height and width differ by more than one radius step.
      {"wide ellipse", 100.42, 90.31, 2.6, 2.25},
      {"tall ellipse", 100.12, 90.77, 2.2, 2.55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(200, 180, 100);
    image.Ellipse(c.cx, c.cy, c.rxMm * kTestImageDensity, c.ryMm * kTestImageDensity, 20);
    SetUpFor(image.width(), image.height());
    Search(image, 100, 90, 60);
    ASSERT_GE(finder_.candidateCount(), 1);
    const PupilCandidate& best = finder_.candidate(0);
    EXPECT_NEAR(best.xPix, c.cx, 0.25);
    EXPECT_NEAR(best.yPix, c.cy, 0.25);
    EXPECT_NEAR(best.radiusMm, std::sqrt(c.rxMm * c.ryMm), 0.35);
    EXPECT_GT(best.score, 0.1);
  }
}

TEST_F(PupilFinderTest, DarkRegionsWithoutSharpOrPlausibleEdgesAreNoPupil) {
  struct Case {
    const char* name;
    std::uint8_t background;
    std::uint8_t pupil;
  };
  const Case cases[] = {
      {"contrast below 1.7", 30, 20},
      {"glint-bright surround", 200, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(200, 180, c.background);
    image.Disk(100.0, 90.0, 2.5 * kTestImageDensity, c.pupil);
    SetUpFor(image.width(), image.height());
    Search(image, 100, 90, 25);
    EXPECT_EQ(finder_.candidateCount(), 0);
  }
}

TEST_F(PupilFinderTest, ChordsAreDarkRunsBetweenTheShortestAndTheLongestChord) {
  SetUpFor(300, 3);
  const int shortest = finder_.rowGeometry().shortestChordPix;  // 1 mm
  const int longest = finder_.rowGeometry().longestChordPix;    // 12 mm
  ASSERT_EQ(shortest, 8);
  ASSERT_EQ(longest, 93);
  struct Case {
    int lengthPix;
    bool chord;
  };
  const Case cases[] = {{shortest - 1, false}, {shortest, true},     {40, true},
                        {longest, true},       {longest + 1, false}, {150, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dark run of " + std::to_string(c.lengthPix) + " pixels");
    TestImage image(300, 3, 100);
    image.Fill(100, 1, 100 + c.lengthPix - 1, 1, 20);
    PupilEdgeRules rules;
    rules.threshold = 60;
    rules.edgeWindowPix = shortest;
    rules.shortestChordPix = shortest;
    rules.longestChordPix = longest;
    PupilChordStore store;
    store.Collect(image.view(), true, {0, 1, 299, 1}, 1, rules);
    ASSERT_EQ(store.count(), c.chord ? 1 : 0);
    if (c.chord) {
      EXPECT_DOUBLE_EQ(store[0].startPix, 99.5);
      EXPECT_DOUBLE_EQ(store[0].endPix, 99.5 + c.lengthPix);
    }
  }
}

TEST_F(PupilFinderTest, RunsAtTheEndsOfALineAreScannedWithoutReadingBeyondIt) {
  // Dark runs that start at the first pixel and end at the last: the edge windows are clipped
  // to the line (the sanitizer build checks every read).
  const std::vector<std::uint8_t> line = {20, 20, 20, 100, 100, 100, 100, 20, 20, 20};
  PupilEdgeRules rules;
  rules.threshold = 60;
  rules.edgeWindowPix = 8;
  rules.shortestChordPix = 1;
  rules.longestChordPix = 9;
  std::vector<PupilLineEdge> starts;
  std::vector<PupilLineEdge> ends;
  ScanLineEdges(line.data(), 1, static_cast<int>(line.size()), 0, 9, rules, starts, ends);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_DOUBLE_EQ(starts[0].positionPix, 6.5);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_DOUBLE_EQ(ends[0].positionPix, 2.5);
}

TEST_F(PupilFinderTest, ContiguousAndStridedLinesGiveTheSameEdges) {
  // A contiguous line is read as the bits of its dark pixels and takes an edge's bright and
  // dark side from one load of sixteen where the line holds them; a strided one is walked pixel
  // by pixel: the edges must not differ, for walks that begin or end inside a dark run or at
  // the 32-pixel words of the bits, near either end of the line, and for edge windows narrower
  // and wider than the load.
  std::vector<std::uint8_t> line(90);
  unsigned seed = 12345;
  for (std::size_t i = 0; i < line.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const bool dark = (i / 7 + (seed >> 16) % 3) % 3 == 0;
    line[i] = static_cast<std::uint8_t>(dark ? 10 + (seed >> 8) % 40 : 90 + (seed >> 4) % 150);
  }
  constexpr std::ptrdiff_t kStride = 3;
  std::vector<std::uint8_t> strided(line.size() * kStride, 0);
  for (std::size_t i = 0; i < line.size(); ++i) strided[i * kStride] = line[i];
  const int length = static_cast<int>(line.size());
  struct Walk {
    int from, to;
  };
  const Walk walks[] = {{0, 89}, {1, 88}, {3, 70}, {30, 34}, {31, 64}, {32, 63}, {50, 50}};
  for (const Walk& walk : walks) {
    for (const int window : {1, 2, 5, 8, 10, 11, 15, 16, 17, 30}) {
      SCOPED_TRACE("pixels " + std::to_string(walk.from) + ".." + std::to_string(walk.to) +
                   ", edge window " + std::to_string(window));
      PupilEdgeRules rules;
      rules.threshold = 60;
      rules.edgeWindowPix = window;
      rules.shortestChordPix = 1;
      rules.longestChordPix = 40;
      rules.contrastRatio = 1.2;
      rules.glintThreshold = 230.0;
      std::vector<PupilLineEdge> starts, ends, stridedStarts, stridedEnds;
      ScanLineEdges(line.data(), 1, length, walk.from, walk.to, rules, starts, ends);
      ScanLineEdges(strided.data(), kStride, length, walk.from, walk.to, rules, stridedStarts,
                    stridedEnds);
      if (walk.from == 0 && walk.to == length - 1) {
        ASSERT_FALSE(starts.empty());
      }
      ASSERT_EQ(starts.size(), stridedStarts.size());
      ASSERT_EQ(ends.size(), stridedEnds.size());
      for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].positionPix, stridedStarts[i].positionPix);
        EXPECT_EQ(starts[i].darkSideBrightest, stridedStarts[i].darkSideBrightest);
      }
      for (std::size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].positionPix, stridedEnds[i].positionPix);
        EXPECT_EQ(ends[i].darkSideBrightest, stridedEnds[i].darkSideBrightest);
      }
    }
  }
}

TEST_F(PupilFinderTest, ColumnChordsAreTheRowChordsOfTheTransposedImage) {
  // Dark disks near the borders and inside, so that edge windows are clipped at the image's
  // edges and reach beyond the search window inside it; bars one or two lines wide between
  // lines without a dark pixel, so that the lines passed over in groups end and begin
  // anywhere; every line, and every second or third.
  TestImage image(90, 120, 110);
  image.Ellipse(25, 14, 9, 11, 25);
  image.Ellipse(60, 60, 14, 11, 30);
  image.Ellipse(84, 112, 10, 9, 20);
  image.Fill(44, 28, 45, 44, 15);
  image.Fill(8, 36, 8, 50, 20);
  TestImage transposed(image.height(), image.width(), 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) transposed.Set(y, x, image.at(x, y));
  }
  PupilEdgeRules rules;
  rules.threshold = 60;
  rules.edgeWindowPix = 8;
  rules.shortestChordPix = 4;
  rules.longestChordPix = 40;
  const PixelWindow windows[] = {
      {0, 0, 89, 119}, {10, 0, 40, 30}, {45, 48, 75, 70}, {70, 95, 89, 119}, {0, 25, 89, 55}};
  for (const PixelWindow& w : windows) {
    for (const int lineStep : {1, 2, 3}) {
      SCOPED_TRACE("window from (" + std::to_string(w.left) + ", " + std::to_string(w.top) +
                   "), line step " + std::to_string(lineStep));
      PupilChordStore columns;
      columns.Collect(image.view(), false, w, lineStep, rules);
      PupilChordStore rows;
      rows.Collect(transposed.view(), true, {w.top, w.left, w.bottom, w.right}, lineStep, rules);
      // The same rows collected one at a time, none of them passed over with others.
      PupilChordStore rowByRow;
      for (int y = w.left; y <= w.right; y += lineStep) {
        rowByRow.Collect(transposed.view(), true, {w.top, y, w.bottom, y}, 1, rules);
      }
      ASSERT_GT(rows.count(), 0);
      ASSERT_EQ(columns.count(), rows.count());
      ASSERT_EQ(rowByRow.count(), rows.count());
      for (int i = 0; i < rows.count(); ++i) {
        EXPECT_EQ(columns[i].line, rows[i].line);
        EXPECT_EQ(columns[i].startPix, rows[i].startPix);
        EXPECT_EQ(columns[i].endPix, rows[i].endPix);
        EXPECT_EQ(rowByRow[i].line, rows[i].line);
        EXPECT_EQ(rowByRow[i].startPix, rows[i].startPix);
        EXPECT_EQ((columns[i].line - w.left) % lineStep, 0);
      }
    }
  }
}

TEST_F(PupilFinderTest, EdgeTestsLookBeyondTheSearchWindowAlongTheLine) {
  // A dark run begins at the window's first line position; a glint five pixels before it,
  // outside the window, makes its start no edge. Along rows and along columns alike.
  PupilEdgeRules rules;
  rules.threshold = 60;
  rules.edgeWindowPix = 8;
  rules.shortestChordPix = 4;
  rules.longestChordPix = 40;
  for (const bool glint : {false, true}) {
    for (const bool alongRows : {true, false}) {
      SCOPED_TRACE(std::string(alongRows ? "rows" : "columns") + (glint ? ", glint" : ""));
      TestImage image(60, 60, 110);
      auto fill = [&](int along0, int across0, int along1, int across1, std::uint8_t v) {
        if (alongRows)
          image.Fill(along0, across0, along1, across1, v);
        else
          image.Fill(across0, along0, across1, along1, v);
      };
      fill(20, 10, 39, 29, 20);  // dark from position 20 to 39 on lines 10..29
      if (glint) fill(15, 10, 15, 29, 200);
      const PixelWindow w = alongRows ? PixelWindow{20, 10, 50, 29} : PixelWindow{10, 20, 29, 50};
      PupilChordStore store;
      store.Collect(image.view(), alongRows, w, 1, rules);
      EXPECT_EQ(store.count(), glint ? 0 : 20);
    }
  }
}

TEST_F(PupilFinderTest, ChordCollectionStopsAt2400Chords) {
  TestImage image(60, 3000, 100);
  image.Fill(20, 0, 39, 2999, 20);  // one chord on every row
  SetUpFor(image.width(), image.height());
  PupilEdgeRules rules;
  rules.threshold = 60;
  rules.edgeWindowPix = 8;
  rules.shortestChordPix = 8;
  rules.longestChordPix = 93;
  PupilChordStore store;
  store.Collect(image.view(), true, {0, 0, 59, 2999}, 1, rules);
  EXPECT_EQ(store.count(), PupilChordStore::kCapacity);
  EXPECT_EQ(store[PupilChordStore::kCapacity - 1].line, PupilChordStore::kCapacity - 1);
}

TEST_F(PupilFinderTest, RadiusTableSizeComesFromTheRadiusStep) {
  struct Case {
    double stepMm;
    int exitCode;  // 0: built
    int radii;
  };
  const Case cases[] = {{0.3, 0, 12}, {1.5, 0, 3}, {0.03, 8, 0}, {2.0, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("radius step " + std::to_string(c.stepMm));
    PupilParameters p;
    p.radiusStepMm = c.stepMm;
    EXPECT_EQ(finder_.BuildRadiusTables(p).exitCode, c.exitCode);
    if (c.exitCode == 0) {
      EXPECT_EQ(finder_.radiusCount(), c.radii);
    }
  }
  ASSERT_TRUE(finder_.BuildRadiusTables(PupilParameters{}).ok());
  const int levels[] = {20, 29, 37, 46, 54, 63, 71, 80};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(finder_.greyLevel(i), levels[i]);
}

TEST_F(PupilFinderTest, SlopeTablesLongerThan5000LinesAreAnError) {
  ASSERT_TRUE(finder_.BuildRadiusTables(PupilParameters{}).ok());
  EXPECT_TRUE(finder_.ScalePupilParameters({4000, 100, 2.0, 2.0}).ok());
  EXPECT_EQ(finder_.ScalePupilParameters({6000, 100, 2.0, 2.0}).exitCode, 7);
  // An image far longer across its lines than along them still has a table entry per line.
  EXPECT_TRUE(finder_.ScalePupilParameters({64, 2000, 2.0, 2.0}).ok());
  TestImage image(64, 2000, 100);
  image.Disk(32.0, 1500.0, 5.0, 20);
  finder_.SetThreshold(60);
  PupilSearchRequest r;
  r.searchMode = kSearchWholeImage;
  finder_.FindPupil(image.view(), r);  // no bright pixel: nothing, and nothing out of bounds
  EXPECT_EQ(finder_.candidateCount(), 0);
  r.searchMode = kReacquireAtLastPupil;
  r.centreXPix = 32;
  r.centreYPix = 1500;
  finder_.FindPupil(image.view(), r);
  EXPECT_GE(finder_.candidateCount(), 0);
}

TEST_F(PupilFinderTest, WholeImageSearchLooksAroundTheBrightPixels) {
  TestImage image(640, 480, 100);
  image.Disk(400.3, 300.6, 2.5 * kTestImageDensity, 20);
  image.Fill(390, 305, 393, 308, 255);
  image.Fill(412, 305, 415, 308, 255);
  SetUpFor(image.width(), image.height());
  finder_.SetThreshold(60);
  PupilSearchRequest r;
  r.searchMode = kSearchWholeImage;
  finder_.FindPupil(image.view(), r);
  const int grow = static_cast<int>(std::lround(12 * kTestImageDensity));
  EXPECT_EQ(finder_.searchWindow(), (PixelWindow{390 - grow, 305 - grow, 415 + grow, 308 + grow}));
  ASSERT_GE(finder_.candidateCount(), 1);
  EXPECT_NEAR(finder_.candidate(0).xPix, 400.3, 0.3);
  EXPECT_NEAR(finder_.candidate(0).yPix, 300.6, 0.3);

  // Search mode 3 looks for bright pixels between the band's rows only.
  r.searchMode = kSearchImageBand;
  r.bandTopRow = 0;
  r.bandBottomRow = 200;
  finder_.FindPupil(image.view(), r);
  EXPECT_TRUE(finder_.searchWindow().empty());
  EXPECT_EQ(finder_.candidateCount(), 0);
}

// The rows are searched only outside the columns found so far: every bright pixel must still
// widen the rectangle, wherever and in whichever row order it comes.
TEST_F(PupilFinderTest, TheWholeImageSearchWindowHoldsEveryBrightPixel) {
  struct Point {
    int x;
    int y;
  };
  const struct {
    const char* name;
    std::vector<Point> bright;
    PixelWindow expected;  // before it is widened by 12 mm and kept inside the image
  } cases[] = {
      {"one pixel", {{300, 200}}, {300, 200, 300, 200}},
      {"the rightmost in a later row", {{100, 50}, {500, 60}}, {100, 50, 500, 60}},
      {"the leftmost in a later row", {{500, 50}, {100, 60}}, {100, 50, 500, 60}},
      {"a later row's pixel inside the span",
       {{100, 50}, {500, 51}, {300, 90}},
       {100, 50, 500, 90}},
      {"both borders", {{0, 10}, {639, 470}, {320, 240}}, {0, 10, 639, 470}},
      {"beside the span by one column", {{200, 100}, {201, 101}, {199, 102}}, {199, 100, 201, 102}},
  };
  SetUpFor(640, 480);
  const int grow = static_cast<int>(std::lround(12 * kTestImageDensity));
  for (const auto& c : cases) {
    TestImage image(640, 480, 100);
    for (const Point& p : c.bright) image.Set(p.x, p.y, 255);
    finder_.SetThreshold(60);
    PupilSearchRequest r;
    r.searchMode = kSearchWholeImage;
    finder_.FindPupil(image.view(), r);
    const PixelWindow& e = c.expected;
    const PixelWindow widened{std::max(e.left - grow, 0), std::max(e.top - grow, 0),
                              std::min(e.right + grow, 639), std::min(e.bottom + grow, 479)};
    EXPECT_EQ(finder_.searchWindow(), widened) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
