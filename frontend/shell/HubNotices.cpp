// The Hub's notices: held while the Hub is built, boxes afterwards.
#include "HubNotices.h"

#include <QDebug>
#include <utility>

namespace ravix {

bool HubNotices::hold(const QString& text) {
  QMutexLocker lock(&mutex_);
  if (!holding_) return false;
  qCritical().noquote() << "  Told once Ravix has started:" << text;
  held_.append(text);
  return true;
}

void HubNotices::warning(const QString& text) {
  if (!hold(text)) QtUserNotices::warning(text);
}

void HubNotices::information(const QString& text) {
  if (!hold(text)) QtUserNotices::information(text);
}

QStringList HubNotices::takeHeldNotices() {
  QMutexLocker lock(&mutex_);
  holding_ = false;
  return std::exchange(held_, {});
}

}  // namespace ravix
