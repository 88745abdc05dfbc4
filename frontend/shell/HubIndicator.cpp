// The Hub's share of the dwell and click indicator: it starts, advances and ends the dwell ring
// from the hook library's dwell events, and flashes the indicator in the colour of each click
// the hook library reports (ClickFlash), hidden again by the Hub's 500 ms timer. While the
// calibration screen is shown, neither the ring nor a flash appears over it. A dwell that is to
// open a zoom first has the screen taken, for the zoom to magnify without the ring.
#include <QDebug>
#include <algorithm>

#include "ClickFlash.h"
#include "Hub.h"
#include "ProgramSound.h"
#include "ProgramSounds.h"
#include "VisualIndicator.h"
#include "ZoomWidget.h"

namespace ravix {
namespace {

// Dwell progress (percent) below this counts as a dwell just begun: the ring starts empty.
constexpr qreal kDwellProgressShown = 10;

// The share of the ring that a dwell first reported at `progress` percent has made.
qreal dwellMade(qreal progress) {
  if (!(progress > kDwellProgressShown)) return 0;
  return std::min(progress, qreal(100)) / 100 * VisualIndicator::kFullDwell;
}

}  // namespace

void Hub::showDwellIndicator(QPoint pos, qreal progress, Hakmar_Event eventType,
                             Hakmar_Action action, Hakmar_Flags flags) {
  // The calibration screen, while shown, shows no dwell ring: its dwells are the person's look at
  // its target. A ring begun before it showed still goes when the gaze moves.
  if (eventType == HAKMAR_EVENT_DWELL && !calibrationScreenShown()) {
    // The dwell ended without a click (the gaze went away): its ring goes, and an end never
    // starts one. Otherwise the next dwell's begin would be taken for a click and that dwell's
    // ring started late, without the screen taken for a zoom.
    if (progress == kHakmarProgressEnded) {
      if (indicatorShowing_) endDwellIndicator();
      return;
    }
    // A dwell begins: a new one at another point restarts the ring there; its begin heard again
    // at the same point leaves the ring, and the screen taken before it, as they are.
    const bool begins = progress == kHakmarProgressNone && action != HAKMAR_NO_ACTION;
    if (begins && indicatorShowing_) {
      if (pos == dwellPoint_) return;
      indicatorShowing_ = false;
    }
    if (!indicatorShowing_) {
      indicatorShowing_ = true;
      qDebug() << "  DWELL START" << progress;
      // A dwell that is to open a zoom: the screen is taken before the ring is drawn over the
      // point the person looks at, for the zoom to magnify. While a magnifier is still on the
      // screen nothing is taken: the zoom then takes the screen as it opens.
      const bool opensZoom = action == DO_CUSTOM_ACTION_2 &&
                             (flags & HAKMAR_FLAG_ON_THIS_PROCESS) == 0 && zoomWidget_ &&
                             !zoomActive_ && !zoomWidget_->isVisible();
      zoomBackdrop_ = opensZoom ? grabScreenAt(pos) : ScreenPicture{};
      if (visualIndicator_) {
        visualIndicator_->centreOn(pos);
        // The ring starts from the share the dwell has already made, and is full when it clicks.
        visualIndicator_->startDwell(dwellMade(progress));
      }
      dwellPoint_ = pos;
    } else if (action != HAKMAR_NO_ACTION) {
      // A click that opened a zoom never comes here: the dwell clicked something else.
      indicatorShowing_ = false;
      zoomBackdrop_ = {};
      if (visualIndicator_) visualIndicator_->markClicked();
    }
    return;
  }
  if (indicatorShowing_ && pos != dwellPoint_) endDwellIndicator();
}

void Hub::endDwellIndicator() {
  indicatorShowing_ = false;
  zoomBackdrop_ = {};
  qDebug() << "  DWELL END";
  if (visualIndicator_) {
    visualIndicator_->setDwell(0);
    visualIndicator_->hide();
  }
}

void Hub::showClickIndicator(QPoint pos, Hakmar_Event eventType, Hakmar_Action action,
                             Hakmar_Source source, Hakmar_Flags flags, bool indicatorSuppressed) {
  const bool mouseLeftClick = source == HAKMAR_SOURCE_MOUSE && action == DO_LEFT_CLICK;
  // A mouse left click shows nothing, nor does any click while the calibration screen is shown:
  // only the wait for the click runs.
  if (mouseLeftClick || calibrationScreenShown()) {
    emit startWaitForClickTimer();
    return;
  }
  const ClickFlash flash = clickFlashFor(action, eventType, source, flags);
  if (visualIndicator_) {
    switch (flash.place) {
      case ClickFlash::Place::Event:
        visualIndicator_->centreOn(pos);
        break;
      case ClickFlash::Place::DragStart:
        visualIndicator_->centreOn(sldStart_);
        break;
      case ClickFlash::Place::DragEnd:
        visualIndicator_->centreOn(sldEnd_);
        break;
    }
    // The colour of a flash that is not shown is not kept for the next one.
    if (flash.shown && !indicatorSuppressed) {
      if (flash.color) visualIndicator_->setTempColor(*flash.color);
      visualIndicator_->show();
    }
  }
  if (action == DO_DOUBLE_LEFT_CLICK && doubleClickSound_ && eventType != HAKMAR_EVENT_LONG_BLINK) {
    playDoubleClickSound();
  }
  if (flash.hides || (flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0) indicatorHideTimer_.start();
  emit startWaitForClickTimer();
}

void Hub::playDoubleClickSound() {
  if (!doubleClickSoundPlayer_) {
    doubleClickSoundPlayer_ = std::make_unique<ProgramSound>(QLatin1String(kDoubleClickSound));
  }
  doubleClickSoundPlayer_->play();
}

}  // namespace ravix
