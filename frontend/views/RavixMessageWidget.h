// The message banner: a translucent dark layer over the rectangle the Hub gives it (its screen),
// with one large centred line of red text. The Hub shows it with a message
// (Hub::handleDisplayMessage) and the person dismisses it with a click on it, by gaze, blink,
// click key or mouse, as the hook library reports it (handleHook, fed with every hook event).
//
// Only a click begun and completed on the shown banner dismisses it. The hook library reports the
// start of a gesture with the action it will perform (a dwell that has just begun, a click key
// just pressed, eyes just closed) and later its completion; a mouse click it reports only at its
// release, and the banner sees its press on its own window: a gaze merely resting on the banner
// leaves it up to be read, and a click begun before the banner came up (the very click that asked
// for the message, say) does not take it away before it is seen. The press and the release of a
// mouse click come by two ways (Qt's window events, the hook thread's queued report), and a busy
// machine may hand over the release first: a mouse click whose release on the shown banner came
// before any press on it dismisses the banner when that press arrives. While shown the banner takes
// the clicks on it: a click meant to dismiss it never reaches the window below. Hidden, it is off
// the screen and takes nothing. It never takes the keyboard focus. An empty message shows the grey
// layer alone; a long one is wrapped and made smaller to fit (BannerText), so no text changes
// the banner's size or reaches beyond it.
//
// Threads: GUI thread.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

class RavixMessageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit RavixMessageWidget(QWidget* parent = nullptr);

  // Stores the text, shows the banner and repaints it at once. Hook reports already queued for
  // the banner are handled first, as gestures made before this message.
  void showMessage(const QString& text);
  QString message() const { return message_; }

 public slots:
  // One hook event (queued from the hook thread). Hides the shown banner when the event
  // completes a click (an action with progress other than kHakmarProgressNone: performed, or
  // completed on the front end's own window) at a point on the banner, whose start (reported
  // with kHakmarProgressNone, or a mouse press on the banner's window) was also on the shown
  // banner. Every click kind counts: a
  // gaze on the banner reports the queue's next action, which need not be a left click, and the
  // banner must never hold the screen against the person's gaze.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Notes a mouse button pressed on the banner's window: the start of a mouse click.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString message_;
  // The last gesture began on the shown banner (a begun gesture reported by the hook library, or
  // a mouse button pressed on the banner's window).
  bool clickBegunOnBanner_ = false;
  // The hook library reported a mouse click released on the shown banner before any press on its
  // window: the press that arrives next is that click's, and dismisses the banner.
  bool mouseClickEndedBeforeItsPress_ = false;
  bool watchingPresses_ = false;
};

}  // namespace ravix
