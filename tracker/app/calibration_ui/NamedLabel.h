// A label of the calibration dialogs, named as the dialog's control so that tests and remote
// control find it.
#pragma once

#include <QLabel>
#include <QString>

namespace vistrel {

inline QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace vistrel
