// Two arrow buttons reporting up-down deltas.
#include "UpDownControl.h"

#include <QBoxLayout>
#include <QToolButton>

namespace vistrel {
namespace {

// Auto-repeat makes a held arrow emit repeated clicks; NoFocus leaves the focus on the list or
// value beside it.
QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// Zero margins and spacing keep the two arrows flush. Horizontal arrows run left then right,
// vertical ones up then down.
UpDownControl::UpDownControl(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
  const bool horizontal = orientation == Qt::Horizontal;
  auto* layout =
      new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (horizontal) {
    decrease_ = MakeArrow(Qt::LeftArrow, this);
    increase_ = MakeArrow(Qt::RightArrow, this);
    layout->addWidget(decrease_);
    layout->addWidget(increase_);
  } else {
    increase_ = MakeArrow(Qt::UpArrow, this);
    decrease_ = MakeArrow(Qt::DownArrow, this);
    layout->addWidget(increase_);
    layout->addWidget(decrease_);
  }
  // The arrow that grows the value reports -1 and the other +1, the sign rule the pages' stepping
  // expects.
  connect(increase_, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
  connect(decrease_, &QToolButton::clicked, this, [this] { emit deltaPos(1); });
}

}  // namespace vistrel
