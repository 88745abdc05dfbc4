// Tests of the per-eye polynomial fit: orders by target count, exact maps reproduced, singular
// systems leaving the coefficients alone, the pivot rule of an ill-conditioned fit, and screen
// positions with bias and odd bounds.
#include "CLeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Axis = CLeastSquares::Axis;

// Screen bounds for most cases. Half of them, 512 by 384, is what screenPosition and evaluate add
// to the polynomial, so a polynomial value of (0, 0) lands at the screen centre.
const PixelRect kScreen{0, 0, 1024, 768};

// A polynomial with known coefficients, evaluated the way the fit stores them.
struct KnownPolynomial {
  // Coefficients run with the y power changing fastest. For powers (1, 1) the order is 1, y, x,
  // xy; for (2, 1) it is 1, y, x, xy, x^2, x^2y. Either way there are (xPower + 1) * (yPower + 1)
  // entries.
  std::uint32_t xPower, yPower;
  std::vector<double> coefficients;
  // Sums coefficients[i] * x^j * y^k, with i advancing once per term. For {3, -40, 480, 25} at (1,
  // -1) this gives 3 + 40 + 480 - 25 = 498.
  double at(EyeVector e) const {
    double sum = 0.0;
    for (std::uint32_t j = 0, i = 0; j <= xPower; ++j)
      for (std::uint32_t k = 0; k <= yPower; ++k, ++i)
        sum += coefficients[i] * std::pow(e.x, j) * std::pow(e.y, k);
    return sum;
  }
};

// Builds a square grid with y in the outer loop, so grid({-1, 0, 1}) starts (-1, -1), (0, -1), (1,
// -1) and ends at (1, 1). The targets built from it follow the same order, index by index.
std::vector<EyeVector> grid(std::vector<double> values) {
  std::vector<EyeVector> eyes;
  for (double y : values)
    for (double x : values) eyes.push_back({x, y});
  return eyes;
}

// Targets that are exactly `px`, `py` of the eye vectors, set up on the 1024 x 768 screen.
CLeastSquares fitOf(const std::vector<EyeVector>& eyes, const KnownPolynomial& px,
                    const KnownPolynomial& py) {
  // Each target is the known polynomial at the matching eye vector, cast to int32 by truncation
  // toward zero. A map is therefore reproduced exactly only where its values at these eye vectors
  // are whole numbers.
  std::vector<LPoint> targets;
  for (const EyeVector& e : eyes)
    targets.push_back({static_cast<std::int32_t>(px.at(e)), static_cast<std::int32_t>(py.at(e))});
  CLeastSquares fit;
  // setUp needs the count to equal the number of targets. EXPECT is used rather than ASSERT
  // because a gtest ASSERT can only stand in a function returning void.
  EXPECT_TRUE(fit.setUp(static_cast<std::uint32_t>(eyes.size()), kScreen, targets));
  return fit;
}

// The count alone picks the powers. 1, 3 and 5 targets give a bilinear fit of 4 coefficients. 9
// targets give x^2 by y for screen x and x by y^2 for screen y, (2 + 1) * (1 + 1) = 6 each. 4, 12
// and 16 targets give biquadratic fits of 9.
TEST(CLeastSquaresTest, TargetCountChoosesThePolynomialOrders) {
  struct Case {
    std::uint32_t count;
    std::uint32_t xOfX, yOfX, xOfY, yOfY;
    std::size_t coefficients;
  } cases[] = {
      {1, 1, 1, 1, 1, 4},  {3, 1, 1, 1, 1, 4}, {5, 1, 1, 1, 1, 4},  {9, 2, 1, 1, 2, 6},
      {16, 2, 2, 2, 2, 9}, {4, 2, 2, 2, 2, 9}, {12, 2, 2, 2, 2, 9},
  };
  for (const Case& c : cases) {
    // All targets share one point, and set-up still leaves every coefficient zero, so the sizes
    // checked below come from the powers alone and not from any fit.
    std::vector<LPoint> targets(c.count, LPoint{1, 2});
    CLeastSquares fit;
    ASSERT_TRUE(fit.setUp(c.count, kScreen, targets)) << c.count;
    const auto& x = fit.polynomial(Axis::X);
    const auto& y = fit.polynomial(Axis::Y);
    EXPECT_EQ(x.xPower, c.xOfX) << c.count;
    EXPECT_EQ(x.yPower, c.yOfX) << c.count;
    EXPECT_EQ(y.xPower, c.xOfY) << c.count;
    EXPECT_EQ(y.yPower, c.yOfY) << c.count;
    EXPECT_EQ(x.coefficients, std::vector<double>(c.coefficients, 0.0)) << c.count;
    EXPECT_EQ(y.coefficients, std::vector<double>(c.coefficients, 0.0)) << c.count;
  }
}

// Five targets with a count of 9 are refused, leaving the fit not set up with no targets kept. The
// bias set before set-up outlives both calls.
TEST(CLeastSquaresTest, SetUpWithACountOtherThanTheTargetsChangesNothing) {
  CLeastSquares fit;
  fit.setBias(5, -3);
  std::vector<LPoint> targets(5, LPoint{0, 0});
  EXPECT_FALSE(fit.setUp(9, kScreen, targets));
  EXPECT_FALSE(fit.isSetUp());
  EXPECT_TRUE(fit.targets().empty());
  ASSERT_TRUE(fit.setUp(5, kScreen, targets));
  EXPECT_EQ(fit.biasX(), 5) << "set-up keeps the bias";
}

// Each case builds targets from known polynomials of the powers that its count selects. fit must
// then recover the coefficients to 1e-9 and map every eye vector back onto its target.
TEST(CLeastSquaresTest, ExactPolynomialMapsAreReproduced) {
  struct Case {
    std::string name;
    std::vector<EyeVector> eyes;
    KnownPolynomial x, y;
  } cases[] = {
      {"five targets, bilinear",
       {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}},
       {1, 1, {3, -40, 480, 25}},
       {1, 1, {-7, 350, 12, -20}}},
      {"nine targets, x^2 for the screen x and y^2 for the screen y",
       grid({-1, 0, 1}),
       {2, 1, {4, 10, 480, 16, -30, 8}},
       {1, 2, {-6, 360, -24, 14, 8, 4}}},
      {"sixteen targets, biquadratic",
       grid({-1.5, -0.5, 0.5, 1.5}),
       {2, 2, {2, 4, -8, 320, 12, 16, 8, -8, 16}},
       {2, 2, {-2, 240, 8, 12, -16, 8, -8, 8, 16}}},
  };
  for (Case& c : cases) {
    CLeastSquares fit = fitOf(c.eyes, c.x, c.y);
    ASSERT_TRUE(fit.fit(c.eyes)) << c.name;
    for (std::size_t i = 0; i < c.x.coefficients.size(); ++i) {
      EXPECT_NEAR(fit.polynomial(Axis::X).coefficients[i], c.x.coefficients[i], 1e-9)
          << c.name << ", x coefficient " << i;
      EXPECT_NEAR(fit.polynomial(Axis::Y).coefficients[i], c.y.coefficients[i], 1e-9)
          << c.name << ", y coefficient " << i;
    }
    for (std::size_t i = 0; i < c.eyes.size(); ++i) {
      const auto p = fit.screenPosition(c.eyes[i]);
      ASSERT_TRUE(p) << c.name;
      // screenPosition truncates after adding half the bounds, so a fitted value a hair below a
      // whole number loses one pixel; the tolerance of 1 allows for that.
      EXPECT_NEAR(p->x, fit.targets()[i].x + 512, 1) << c.name << ", target " << i;
      EXPECT_NEAR(p->y, fit.targets()[i].y + 384, 1) << c.name << ", target " << i;
    }
  }
}

// There are five pairs for four bilinear coefficients. Once the centre's eye vector moves to (0.9,
// -0.8) while its target stays (0, 0), no bilinear map fits all five, but the four corners alone
// determine one exactly.
TEST(CLeastSquaresTest, FittingListedTargetsIgnoresTheOthers) {
  // Four corners follow a bilinear map; the centre target carries a stray eye vector.
  std::vector<EyeVector> eyes{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
  const KnownPolynomial px{1, 1, {0, 0, 480, 0}}, py{1, 1, {0, 360, 0, 0}};
  CLeastSquares fit = fitOf(eyes, px, py);
  eyes[4] = {0.9, -0.8};

  ASSERT_TRUE(fit.fit(eyes));
  // Corner 0 has target x -480, so an exact fit would give -480 + 512 = 32 from evaluate; the
  // stray pair puts it more than 10 away.
  EXPECT_GT(std::abs(fit.evaluate(Axis::X, eyes[0]) - (-480 + 512)), 10)
      << "a stray pair bends the fit of every target";

  const std::uint32_t corners[] = {0, 1, 2, 3};
  // fitTargets solves over the listed indices only. The four corners give four equations for four
  // coefficients, so px and py are reproduced at each corner.
  ASSERT_TRUE(fit.fitTargets(eyes, corners));
  for (std::uint32_t i : corners) {
    EXPECT_NEAR(fit.evaluate(Axis::X, eyes[i]), fit.targets()[i].x + 512, 1e-9) << i;
    EXPECT_NEAR(fit.evaluate(Axis::Y, eyes[i]), fit.targets()[i].y + 384, 1e-9) << i;
  }
}

// A refit that cannot be solved returns false and keeps the coefficients of the last good fit.
TEST(CLeastSquaresTest, SingularSystemsKeepTheCoefficients) {
  const std::vector<EyeVector> nineEyes = grid({-1, 0, 1});
  const KnownPolynomial px{2, 1, {4, 10, 480, 16, -30, 8}}, py{1, 2, {-6, 360, -24, 14, 8, 4}};

  struct Case {
    std::string name;
    std::vector<EyeVector> refit;
    std::vector<std::uint32_t> targets;
  } cases[] = {
      // Every x is 0: each column of an x term is exactly zero, so a pivot is missing.
      {"eye vectors on a vertical line",
       std::vector<EyeVector>(9, EyeVector{0.0, 0.25}),
       {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      // Five pairs for six coefficients never determine the polynomial.
      {"fewer pairs than coefficients", nineEyes, {0, 2, 4, 6, 8}},
      {"no pairs at all", nineEyes, {}},
  };
  for (const Case& c : cases) {
    CLeastSquares fit = fitOf(nineEyes, px, py);
    ASSERT_TRUE(fit.fit(nineEyes)) << c.name;
    // Copy of the fitted state, so the coefficients after the failed refit can be compared with
    // those before it.
    const CLeastSquares before = fit;
    EXPECT_FALSE(fit.fitTargets(c.refit, c.targets)) << c.name;
    EXPECT_EQ(fit.polynomial(Axis::X).coefficients, before.polynomial(Axis::X).coefficients)
        << c.name;
    EXPECT_EQ(fit.polynomial(Axis::Y).coefficients, before.polynomial(Axis::Y).coefficients)
        << c.name;
  }
}

TEST(CLeastSquaresTest, AnIllConditionedFitTakesTheFirstNonZeroPivotOfEachColumn) {
  // Five targets whose eye vectors differ in y by parts in 10^10 of their size: the screen-y
  // fit's normal equations are nearly singular, and what comes out depends on the elimination.
  // The expected values were worked out apart from this code, in double precision, by the
  // elimination that takes the first non-zero entry of each column as its pivot; taking the
  // largest instead gives the coefficients -9842898432 and 98428984.32 and the screen y values
  // 15.876 and 752.124, more than 8 pixels away.
  const std::vector<LPoint> targets{{-502, -374}, {502, -374}, {-502, 374}, {502, 374}, {0, 0}};
  std::vector<EyeVector> eyes;
  // Each eye y is 100 + ty * 1e-8, so the five y values lie within 3.74e-6 of 100 while x spans
  // -502 to 502.
  for (const LPoint& t : targets) eyes.push_back({t.x * 1.0, 100.0 + t.y * 1e-8});
  CLeastSquares fit;
  ASSERT_TRUE(fit.setUp(5, kScreen, targets));
  ASSERT_TRUE(fit.fit(eyes));

  const std::vector<double>& y = fit.polynomial(Axis::Y).coefficients;
  ASSERT_EQ(y.size(), 4u);
  const double expected[] = {-9612205500.0, 96122055.0, 0.0, 0.0};  // 1, y, x, xy
  for (std::size_t i = 0; i < 4; ++i) {
    // The relative part suits the large terms. The added 1e-3 covers the two expected zeros, where
    // a relative bound alone would demand an exact zero.
    EXPECT_NEAR(y[i], expected[i], std::fabs(expected[i]) * 1e-6 + 1e-3) << "coefficient " << i;
  }
  // With the expected coefficients, eye y = 100 - 3.74e-6 gives -9612205500 + 96122055 * y =
  // -359.4965, and adding 384 gives 24.5035. Eye y = 100 gives 0 + 384 = 384 at the centre.
  const double screenY[] = {24.5035, 24.5035, 743.4965, 743.4965, 384.0};
  for (std::size_t i = 0; i < eyes.size(); ++i) {
    EXPECT_NEAR(fit.evaluate(Axis::Y, eyes[i]), screenY[i], 0.5) << "target " << i;
  }
}

// A count of 4 selects 9 coefficients, so four pairs cannot determine the fit. fit returns false,
// the set-up zeros stay, and every eye vector maps to half the bounds, (512, 384).
TEST(CLeastSquaresTest, FourTargetsWithNineCoefficientsKeepTheZeroFit) {
  const std::vector<LPoint> targets{{-500, -370}, {500, -370}, {-500, 370}, {500, 370}};
  CLeastSquares fit;
  ASSERT_TRUE(fit.setUp(4, kScreen, targets));
  const std::vector<EyeVector> eyes{{-0.31, -0.22}, {0.29, -0.2}, {-0.3, 0.21}, {0.33, 0.19}};
  EXPECT_FALSE(fit.fit(eyes));
  EXPECT_EQ(fit.polynomial(Axis::X).coefficients, std::vector<double>(9, 0.0));
  EXPECT_EQ(fit.screenPosition({0.3, 0.2}), (std::optional<LPoint>{LPoint{512, 384}}));
}

// The polynomials are constants, so the eye vector passed in has no effect. Even bounds: 10.25 +
// 512 = 522.25 truncates to 522 and -20.75 + 384 = 363.25 to 363, and the bias (5, -3) then gives
// (527, 360). Odd bounds: 0.75 + 511.5 = 512.25 gives 512. Bounds of 2: -1.75 + 1 = -0.75 gives 0,
// and -2.5 + 1 = -1.5 gives -1.
TEST(CLeastSquaresTest, ScreenPositionAddsHalfTheBoundsThenTruncatesThenAddsTheBias) {
  struct Case {
    std::string name;
    PixelRect bounds;
    double constantX, constantY;  // the fitted polynomial is this constant on each axis
    std::int32_t biasX, biasY;
    LPoint expected;
  } cases[] = {
      {"even bounds", {0, 0, 1024, 768}, 10.25, -20.75, 0, 0, {522, 363}},
      {"bias (5, -3)", {0, 0, 1024, 768}, 10.25, -20.75, 5, -3, {527, 360}},
      {"odd width adds 511.5 before truncating", {0, 0, 1023, 767}, 0.75, 0.25, 0, 0, {512, 383}},
      {"truncation is toward zero", {0, 0, 2, 2}, -1.75, -2.5, 0, 0, {0, -1}},
  };
  for (const Case& c : cases) {
    const std::vector<LPoint> targets(5, LPoint{0, 0});
    // restore takes the set-up flag, each axis as {coefficients, xPower, yPower}, the bounds, the
    // targets and the bias. It gives no fit when these do not make a model.
    const auto restored =
        CLeastSquares::restore(true, {{c.constantX, 0, 0, 0}, 1, 1}, {{c.constantY, 0, 0, 0}, 1, 1},
                               c.bounds, targets, c.biasX, c.biasY);
    ASSERT_TRUE(restored) << c.name;
    const auto p = restored->screenPosition({0.3, -0.2});
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->x, c.expected.x) << c.name;
    EXPECT_EQ(p->y, c.expected.y) << c.name;
  }
}

// A fit never set up gives (0, 0) and does not add the bias.
TEST(CLeastSquaresTest, AFitNeverSetUpIsAtTheOriginWhateverTheBias) {
  CLeastSquares fit;
  fit.setBias(5, -3);
  const auto p = fit.screenPosition({0.4, 0.1});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
}

// Bounds of zero add nothing, so the constant is the position. 2147483000 + 10000 = 2147493000
// passes the int32 maximum of 2147483647 and saturates. NaN and infinity give no position at all
// rather than a saturated one.
TEST(CLeastSquaresTest, PositionsBeyondTheIntRangeSaturateAndNonNumbersGiveNone) {
  const std::vector<LPoint> targets(5, LPoint{0, 0});
  struct Case {
    std::string name;
    double constant;
    std::int32_t bias;
    std::optional<std::int32_t> expectedX;
  } cases[] = {
      {"huge", 1e30, 0, std::numeric_limits<std::int32_t>::max()},
      {"huge negative", -1e30, 0, std::numeric_limits<std::int32_t>::min()},
      {"bias past the end", 2147483000.0, 10000, std::numeric_limits<std::int32_t>::max()},
      {"not a number", std::nan(""), 0, std::nullopt},
      {"infinite", std::numeric_limits<double>::infinity(), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto fit = CLeastSquares::restore(true, {{c.constant, 0, 0, 0}, 1, 1},
                                            {{0, 0, 0, 0}, 1, 1}, {0, 0, 0, 0}, targets, c.bias, 0);
    ASSERT_TRUE(fit) << c.name;
    const auto p = fit->screenPosition({1, 1});
    ASSERT_EQ(p.has_value(), c.expectedX.has_value()) << c.name;
    if (p) {
      EXPECT_EQ(p->x, *c.expectedX) << c.name;
    }
  }
}

// A set-up axis needs powers of at most two and exactly (xPower + 1) * (yPower + 1) coefficients;
// an axis never set up may hold none. A power of 0xFFFFFFFF plus one wraps to 0 in 32-bit unsigned
// arithmetic, which would make zero coefficients look like a match, and that case must still be
// refused.
TEST(CLeastSquaresTest, RestoreRefusesPowersAndCountsOutsideTheModel) {
  using P = CLeastSquares::Polynomial;
  const P bilinear{{1, 2, 3, 4}, 1, 1};
  struct Case {
    std::string name;
    bool setUp;
    P x;
    bool accepted;
  } cases[] = {
      {"bilinear", true, bilinear, true},
      {"never set up, no coefficients", false, {{}, 0, 0}, true},
      {"set up without coefficients", true, {{}, 1, 1}, false},
      {"power above two", true, {std::vector<double>(4 * 2, 0.0), 3, 1}, false},
      {"count not matching the powers", true, {{1, 2, 3}, 1, 1}, false},
      {"huge power", false, {{}, 0xFFFFFFFFu, 0}, false},
  };
  for (const Case& c : cases) {
    // Only the x axis varies; the y axis is always the valid bilinear one, and no targets are
    // passed.
    const auto fit = CLeastSquares::restore(c.setUp, c.x, bilinear, kScreen, {}, 0, 0);
    EXPECT_EQ(fit.has_value(), c.accepted) << c.name;
  }
}

}  // namespace
