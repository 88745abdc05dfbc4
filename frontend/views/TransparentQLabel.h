// The label class of the live view's distance-bar LEDs: a plain QLabel, so the LEDs can be told
// apart from the view's other labels.
#pragma once

#include <QLabel>

namespace ravix {

class TransparentQLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  ~TransparentQLabel() override;
};

}  // namespace ravix
