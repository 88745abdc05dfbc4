// A tab cap of the settings window: a square icon button in the strip above the tabs. Looking at
// it for the hover time, dwelling or blinking on it, or clicking it selects it: it says hoverIn()
// (the settings window slides to its tab and the other caps lose their focus) and gotFocus() (its
// tab's editors start to follow the gaze). The cap of the tab in view is drawn fully opaque, the
// others faded.
//
// Its tool tip (the tab's name) shows above it, never over the tab below, whose first row of
// editors has its titles right under the strip.
//
// The hover time is `Hub/tab_hover_time` in seconds (0 to 100; a missing or unusable value is
// replaced by 10 in the profile file). GUI thread only.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// Gives `widget` the profile's `Hub/color` as its background when the profile sets one, as the
// settings window's caps and pages have.
void fillWithHubColor(QWidget& widget);

class HubCap : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDefaultHoverMs = 10'000;
  static constexpr int kMaximumHoverMs = 100'000;
  static constexpr qreal kFocusedOpacity = 1.0;
  static constexpr qreal kUnfocusedOpacity = 0.3;

  // `icon` is drawn at three quarters of the cap's size; a null picture draws nothing.
  HubCap(const QPixmap& icon, QWidget* parent);

  bool isFocused() const { return focused_; }
  int hoverIntervalMs() const { return hoverTimer_.interval(); }
  bool isHoverTimerRunning() const { return hoverTimer_.isActive(); }
  // Where the icon was last drawn, in the cap's coordinates.
  QRect iconRect() const { return iconRect_; }

 signals:
  void hoverIn();
  void hoverOut();
  void lostFocus();
  void gotFocus();
  void clicked();

 public slots:
  void loseFocus();
  void getFocus();
  // A square as high as the cap strip (the parent's minimum height); the icon is scaled anew.
  void resizeToParent();
  // The hover time has passed with the pointer on the cap: the cap is selected.
  void handleHoverTimeout();
  void readSettings();
  // A hook event, `pos` in the coordinates of the cap's window: a dwell or blink action on the
  // shown cap under the pointer selects it.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private slots:
  void on_progressAction(qreal progress, Hakmar_Action action);
  void on_clicked();

 private:
  void select(bool stopHoverTimer);
  // Shows the tool tip above the cap: outside the window where the screen has room, else over
  // the cap itself.
  void showNameTip();

  QPixmap icon_;    // as given
  QPixmap scaled_;  // the icon at the size it was last drawn
  bool focused_ = false;
  bool rescale_ = true;
  QRect iconRect_;
  QTimer hoverTimer_;
  QLabel* nameTip_ = nullptr;  // a child window of the cap's, made when first shown
};

}  // namespace ravix
