// The Hub's zoom click and straight-line drag: the zoom button's request, the zoom lock's
// partner in the hook dispatch (attemptZoom), opening the magnifier over the gazed point, its
// ends, and the drag button's two queued points.
//
// A zoom is opened by doZoomClick and ended by exactly one of finishZoomClick, escapeZoomClick
// or the Hub's close; each end stops the repaint timer, ends the hook library's zoom mode and
// lets the magnifier go, which frees the picture and reports finishedHideAnimation() once.
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "DesktopGrab.h"
#include "Hub.h"
#include "ScreenChoice.h"
#include "ZoomGeometry.h"
#include "ZoomWidget.h"
#include "platform/x11/QtWindowId.h"

namespace ravix {
namespace {

bool onThisProcess(Hakmar_Flags flags) { return (flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0; }

}  // namespace

void Hub::triggerZoomClick() {
  qDebug() << "void __thiscall Hub::triggerZoomClick(void)";
  // The button's own selection consumed an action of queue 1: it goes back, behind the zoom.
  Hakmar_Action restored = HAKMAR_NO_ACTION;
  hooks_->restoreLastAction(kHakmarPrimaryQueue, &restored);
  qDebug() << "  Restored a " << restored << "action!";
  hooks_->pushFrontAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_2);
}

bool Hub::attemptZoom(QPoint pos, Hakmar_Flags flags) {
  qDebug() << "bool __thiscall Hub::attemptZoom(const class QPoint &,const unsigned int &)"
           << "with pos" << pos << ", Hakmar_FLAGS" << flags;
  if (onThisProcess(flags) && zoomWidget_ && zoomWidget_->isOnIgnoredWidget(pos)) {
    qWarning() << " Zoom attempt Ignored!";
    return false;
  }
  doZoomClick(pos);
  return zoomActive_;
}

void Hub::doZoomClick(QPoint zoomCenter) {
  qDebug() << "void __thiscall Hub::doZoomClick(class QPoint)"
           << "with the following 'zoomCenter'" << zoomCenter;
  stopScrolling();
  if (!zoomWidget_ || closing_) return;
  QList<QRect> screens;
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) {
    screens.append(screen->geometry());
    desktop |= screen->geometry();
  }
  const int clickScreen = screenIndexForPoint(screens, zoomCenter);
  if (clickScreen < 0) {
    qWarning() << "  No screen to zoom on";
    return;
  }
  QRect target = screenIdGeometry(screenIndex_);
  if (target.isEmpty()) target = screens[clickScreen];
  const ZoomPlacement placement = zoomPlacement(zoomCenter, screens[clickScreen], target);
  if (placement.zoom.isEmpty()) {
    qWarning() << "  No room for the zoom on" << target;
    return;
  }
  // A zoom still open is gone before the desktop is grabbed, so its picture is not magnified.
  if (zoomActive_) endZoom(ZoomEnd::AtOnce);

  // The screen as a zoom's dwell found it, before its ring was drawn; otherwise as it is now.
  const bool fromBackdrop = zoomBackdrop_.screen.contains(placement.origin);
  std::unique_ptr<QPixmap> picture =
      fromBackdrop ? cutArea(zoomBackdrop_, placement.origin) : grabDesktopArea(placement.origin);
  zoomBackdrop_ = {};
  if (!picture) {
    qWarning() << "  The desktop could not be grabbed at" << placement.origin;
    return;
  }
  zoomOrigin_ = placement.origin;
  zoomWidget_->setGeometry(desktop);
  zoomWidget_->startZoom(std::move(picture), placement.origin, placement.zoom);
  hooks_->startZoom(placement.origin, placement.zoom, platform::windowIdOf(*zoomWidget_));
  emit startZoomWidgetUpdating();
  zoomActive_ = true;
}

void Hub::finishZoomClick() {
  if (closing_) return;
  qDebug() << "void __thiscall Hub::finishZoomClick(void)";
  endZoom(ZoomEnd::Finish);
}

void Hub::escapeZoomClick() {
  qDebug() << "void __thiscall Hub::escapeZoomClick(void)";
  endZoom(ZoomEnd::Escape);
}

void Hub::toggleZoom() {
  qDebug() << "void __thiscall Hub::toggleZoom(void)";
  if (zoomActive_) {
    escapeZoomClick();
  } else {
    doZoomClick(QCursor::pos());
  }
}

void Hub::doUpdateZoom() {
  if (zoomWidget_) zoomWidget_->update();
}

void Hub::endZoom(ZoomEnd how) {
  // The magnifier may report a finish or an escape after the zoom has already ended (a click
  // and a hot key at once): a zoom ends once.
  if (!zoomActive_) return;
  zoomActive_ = false;
  emit endZoomWidgetUpdate();
  if (hooks_) hooks_->endZoom();
  switch (how) {
    case ZoomEnd::Finish:
      zoomWidget_->finishZoom(true);
      break;
    case ZoomEnd::Escape:
      zoomWidget_->escapeZoom();
      break;
    case ZoomEnd::AtOnce:
      zoomWidget_->finishZoom(false);
      break;
  }
}

void Hub::doStraightDragClick() {
  qDebug() << "void __thiscall Hub::doStraightDragClick(void)";
  handleEnqueueAction(kHakmarPrimaryQueue, DO_SLD_A, true);
  handleEnqueueAction(kHakmarPrimaryQueue, DO_SLD_B, false);
}

}  // namespace ravix
