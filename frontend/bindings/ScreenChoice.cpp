// Keeping "ScreenId" to the screens that exist.
#include "ScreenChoice.h"

#include <QGuiApplication>
#include <QScreen>

namespace ravix {

int clampScreenId(int screenId, int screenCount) {
  // Negative ids and ids at or past the count give -1: clampScreenId(2, 2) is -1, and with zero
  // screens every id is -1.
  return screenId >= 0 && screenId < screenCount ? screenId : -1;
}

QRect screenIdGeometry(int screenId) {
  if (qGuiApp == nullptr) return {};
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int chosen = clampScreenId(screenId, static_cast<int>(screens.size()));
  // Both -1 and an out-of-range id fall back to the primary screen, which may itself be null.
  QScreen* screen = chosen >= 0 ? screens.at(chosen) : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect();
}

}  // namespace ravix
