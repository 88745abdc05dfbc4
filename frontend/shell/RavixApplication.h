// The front end's application object: a QApplication that knows the one Hub of its pass.
#pragma once

#include <QApplication>
#include <QPointer>

namespace ravix {

class RavixApplication : public QApplication {
  Q_OBJECT

 public:
  RavixApplication(int& argc, char** argv);

  // The Hub of this pass (null until it is built); not owned.
  void setHub(QObject* hub) { hub_ = hub; }
  QObject* hub() const { return hub_; }

 private:
  QPointer<QObject> hub_;
};

}  // namespace ravix
