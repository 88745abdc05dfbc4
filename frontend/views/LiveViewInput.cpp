// The live camera view's hook events: the button under the pointer, the statistics icon and
// table, the tips panel, and clicks on the image that change the display mode.
#include <QDebug>

#include "LiveViewWidget.h"
#include "RavixWidget.h"
#include "Sondrel2Thread.h"
#include "UnderPointer.h"

namespace ravix {

bool LiveViewWidget::isClick(qreal progress, Hakmar_Action action) {
  return action != HAKMAR_NO_ACTION && progress != kNoClickProgress;
}

void LiveViewWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType,
                                VKeyCode keyCode, Hakmar_Action action, Hakmar_Source source,
                                Hakmar_Flags flags) {
  if (!isVisible()) return;
  // Every point below is mapped into the window by Qt's idea of its place.
  placeSync_.check();
  if (statisticsTableVisible()) {
    emit passOnHook(pos, progress, eventType, keyCode, action, source, flags);
    return;
  }
  const bool buttonHadPointer =
      dispatchToButtons(pos, progress, eventType, keyCode, action, source);
  // A button's action may have hidden the view.
  if (!isVisible()) return;
  const bool click = isClick(progress, action);
  if (click && statisticsIcon_->isVisible() && isUnderPointer(*statisticsIcon_)) {
    on_stat_button();
    return;
  }
  if (!buttonHadPointer && cameraView_->isVisible() && isUnderPointer(*cameraView_) &&
      !settings_.onlyFullScreen) {
    if (click) clickOnImage();
    return;
  }
  if (!(stillImageLabel_->isVisible() && isUnderPointer(*stillImageLabel_))) {
    emit passOnHook(pos, progress, eventType, keyCode, action, source, flags);
  } else if (click) {
    on_staticImageFullscreen();
  }
}

bool LiveViewWidget::dispatchToButtons(QPoint pos, qreal progress, Hakmar_Event eventType,
                                       VKeyCode keyCode, Hakmar_Action action,
                                       Hakmar_Source source) {
  RavixWidget* target = nullptr;
  for (RavixWidget* each : buttons_) {
    if (each->isVisible() && isUnderPointer(*each)) {
      target = each;
      break;
    }
  }
  // The buttons that are not under the pointer get an empty event, which clears their hover.
  // Visibility is asked again for each: the target's action may show or hide buttons.
  std::array<RavixWidget*, kLiveViewButtonCount> others = buttons_;
  for (RavixWidget* each : others) {
    if (each == target || !each->isVisible()) continue;
    each->handleHook(QPoint(0, 0), 0, HAKMAR_EVENT_MOVE, VKeyCode{}, HAKMAR_NO_ACTION,
                     Hakmar_Source{});
  }
  if (target) target->handleHook(pos, progress, eventType, keyCode, action, source);
  return target != nullptr;
}

void LiveViewWidget::clickOnImage() {
  switch (displayMode_) {
    case DisplayMode::FullScreen: {
      imagesOn_ = false;
      if (calibrationFailureMode_) {
        on_zoomOutButton();
        stillImageLabel_->show();
      } else {
        const QPointF scenePoint =
            cameraView_->mapToScene(cameraView_->mapFromGlobal(pointerPosition()));
        const QPointF onSensor =
            sensorPointFor(scenePoint, thread_->sensorWidth(), viewRect_.width());
        on_oneToOneButton();
        cameraView_->centerOn(onSensor);
      }
      imagesOn_ = true;
      break;
    }
    case DisplayMode::OneToOne:
      on_zoomOutButton();
      break;
    case DisplayMode::Normal:
      if (calibrationFailureMode_) {
        stillImageLabel_->hide();
        on_fullScreenButton();
      }
      break;
  }
}

}  // namespace ravix
