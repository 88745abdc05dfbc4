// The person's scroll-speed formulas: what compiles, what a formula gives, and that a value that
// is not a number gives nothing.
#include "ScrollSpeedFormula.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace ravix {
namespace {

TEST(ScrollSpeedFormulaTest, FormulasOfXYAndTCompileAndGiveTheirValue) {
  const struct {
    const char* text;
    double x, y, t;
    double value;
  } cases[] = {
      {"10*y", 0, 1, 0, 10},
      {"10*x", 0.5, 0, 0, 5},
      {"10*y*(1+t)", 0, 0.5, 2, 15},
      {"2^3*y", 0, 1, 0, 8},
      {"sqrt(x)+abs(-y)", 0.25, 0.5, 0, 1},
      {"min(t, 3)*10", 0, 0, 7, 30},
      {"x < 0.5 ? 1 : 20", 0.75, 0, 0, 20},
      {" 0.5 * y ", 0, 1, 0, 0.5},
  };
  // Each case gets a fresh formula, so no earlier compile carries over. The cases show that
  // comparisons with ?:, min and surrounding spaces parse, and that min(t, 3) at t = 7 gives 3 *
  // 10 = 30.
  for (const auto& c : cases) {
    ScrollSpeedFormula formula;
    ASSERT_TRUE(formula.compile(QString::fromLatin1(c.text))) << c.text;
    const std::optional<double> value = formula.evaluate(c.x, c.y, c.t);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
  }
}

TEST(ScrollSpeedFormulaTest, AFormulaThatDoesNotParseCompilesNothing) {
  // Each text fails in its own way: a trailing operator, the unknown variable z, the empty text,
  // two operands with no operator, an unclosed parenthesis, a doubled operator and an unknown
  // function.
  for (const char* text : {"10*y+", "10*z", "", "y y", "(10*y", "10**y", "sqr(y)"}) {
    ScrollSpeedFormula formula;
    EXPECT_FALSE(formula.compile(QString::fromLatin1(text))) << '"' << text << '"';
    EXPECT_FALSE(formula.isCompiled()) << text;
    // text() still returns the text that failed to parse.
    EXPECT_EQ(formula.text(), QString::fromLatin1(text));
    EXPECT_FALSE(formula.evaluate(1, 1, 1).has_value()) << text;
  }
}

TEST(ScrollSpeedFormulaTest, ABrokenFormulaReplacesTheOneThatWorked) {
  ScrollSpeedFormula formula;
  ASSERT_TRUE(formula.compile(QStringLiteral("10*y")));
  // compile drops the old parse before trying the new text, so a failure leaves nothing compiled
  // rather than the previous formula.
  EXPECT_FALSE(formula.compile(QStringLiteral("10*y+")));
  EXPECT_FALSE(formula.evaluate(0, 1, 0).has_value()) << "the old formula still scrolls";
}

TEST(ScrollSpeedFormulaTest, AValueThatIsNotAFiniteNumberGivesNothing) {
  const struct {
    const char* text;
    double x, y;
  } cases[] = {
      {"1/x", 0, 1},        // infinite
      {"-1/x", 0, 1},       // minus infinite
      {"sqrt(-y)", 0, 1},   // NaN
      {"y/x - y/x", 0, 1},  // inf - inf
      {"10^400*y", 0, 1},   // overflow
  };
  // Each text passes compile, whose trial evaluation at x = y = t = 0 does not reject a value that
  // is not finite; only evaluate turns such a value into nothing.
  for (const auto& c : cases) {
    ScrollSpeedFormula formula;
    ASSERT_TRUE(formula.compile(QString::fromLatin1(c.text))) << c.text << " parses";
    EXPECT_FALSE(formula.evaluate(c.x, c.y, 0).has_value()) << c.text;
  }
}

TEST(ScrollSpeedFormulaTest, NumbersAreReadWithADecimalPointInAGermanLocale) {
  // Both the C++ global locale and the C locale are saved and later restored, and the restore
  // comes before any assertion so that a failing assertion cannot leave the German locale set.
  const std::locale held = std::locale::global(std::locale::classic());
  const std::string heldC = std::setlocale(LC_ALL, nullptr);
  try {
    std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  }
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  ScrollSpeedFormula formula;
  // German uses a comma as its decimal separator; at y = 2 the value 5 shows that "2.5" was read
  // with a point.
  const bool compiled = formula.compile(QStringLiteral("2.5*y"));
  const std::optional<double> value = formula.evaluate(0, 2, 0);
  std::locale::global(held);
  std::setlocale(LC_ALL, heldC.c_str());
  ASSERT_TRUE(compiled);
  ASSERT_TRUE(value.has_value());
  EXPECT_DOUBLE_EQ(*value, 5.0);
}

}  // namespace
}  // namespace ravix
