// A scroll-speed formula over muparser: the parser and the three variables it reads live
// together on the heap, so the addresses the parser holds stay valid.
#include "ScrollSpeedFormula.h"

#include <muParser.h>

#include <QDebug>
#include <cmath>

namespace ravix {

struct ScrollSpeedFormula::Compiled {
  double x = 0;
  double y = 0;
  double t = 0;
  mu::Parser parser;
};

ScrollSpeedFormula::ScrollSpeedFormula() = default;
ScrollSpeedFormula::~ScrollSpeedFormula() = default;

bool ScrollSpeedFormula::compile(const QString& text) {
  text_ = text;
  compiled_.reset();
  auto compiled = std::make_unique<Compiled>();
  try {
    compiled->parser.DefineVar("x", &compiled->x);
    compiled->parser.DefineVar("y", &compiled->y);
    compiled->parser.DefineVar("t", &compiled->t);
    compiled->parser.SetExpr(text.toStdString());
    compiled->parser.Eval();  // parses the text; a value that is not finite is no syntax error
  } catch (const mu::Parser::exception_type& error) {
    qWarning() << "  scroll formula" << text
               << "does not parse:" << QString::fromStdString(error.GetMsg());
    return false;
  } catch (...) {
    qWarning() << "  scroll formula" << text << "does not parse";
    return false;
  }
  compiled_ = std::move(compiled);
  return true;
}

std::optional<double> ScrollSpeedFormula::evaluate(double x, double y, double t) {
  if (!compiled_) return std::nullopt;
  compiled_->x = x;
  compiled_->y = y;
  compiled_->t = t;
  double value = 0;
  try {
    value = compiled_->parser.Eval();
  } catch (...) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace ravix
