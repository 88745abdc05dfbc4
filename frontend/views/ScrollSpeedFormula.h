// One of the person's scroll-speed formulas ("10*y" by default): a text in the usual formula
// syntax (numbers, x y t, + - * / ^, parentheses, functions such as sqrt, abs, min, max, exp,
// sin) compiled once and evaluated for every gaze sample. x and y run from 0 at the dead zone's
// edge to 1 at the outer edge, t is the time in seconds since the gaze left the dead zone.
// Numbers are read with a decimal point whatever the locale.
//
// The formula library (muparser) reports errors by exception; none leaves this class.
// Not thread-safe: one owner, one thread.
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace ravix {

class ScrollSpeedFormula {
 public:
  ScrollSpeedFormula();
  ~ScrollSpeedFormula();
  ScrollSpeedFormula(const ScrollSpeedFormula&) = delete;
  ScrollSpeedFormula& operator=(const ScrollSpeedFormula&) = delete;

  // Compiles `text`; false when it does not parse (an unknown name, a missing operand, an empty
  // text), and then nothing is compiled until the next successful compile.
  bool compile(const QString& text);
  bool isCompiled() const { return compiled_ != nullptr; }
  // The text of the last compile, whether it parsed or not.
  const QString& text() const { return text_; }

  // The formula's value at x, y, t; nothing when no formula is compiled or the value is NaN or
  // infinite (1/x at x = 0, sqrt(-1)).
  std::optional<double> evaluate(double x, double y, double t);

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
  QString text_;
};

}  // namespace ravix
