// The icon that leads a toolbar row: it shows the row's kind (or a custom picture), the
// foreground program's icon as a sub-icon on rows that follow the active window, and, after the
// gaze has rested on it for 500 ms, a plus or minus sign; a completed dwell, blink or click on it
// asks the toolbar manager to fold or unfold its row. A folded row's icon, the way back to the
// row, is drawn as a button is: the button's frame across its whole size and its picture as large
// as a button's, so the person sees a target as large as the buttons beside it. GUI thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include "hakmar/HakmarVocabulary.h"

class QTimer;

namespace ravix {

class ToolbarRowIcon : public QWidget {
  Q_OBJECT

 public:
  // The icon is copied; a null pixmap (a missing file) draws nothing.
  explicit ToolbarRowIcon(const QPixmap& icon, QWidget* parent = nullptr);
  ~ToolbarRowIcon() override;

  bool isHovered() const { return hovered_; }
  bool isSubIconOn() const { return subIconOn_; }
  const QPixmap& icon() const { return icon_; }

 signals:
  void selected(ravix::ToolbarRowIcon* rowSelected);
  void startHoverTimer();
  void stopHoverTimer();

 public slots:
  // A gaze event: over the icon it starts the hover timer, and an action whose progress is not
  // a gesture's start selects the icon; elsewhere it ends the hover.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void setOpacity(qreal inOpacity);
  qreal opacity() const { return opacity_; }
  void handleHoverTimer();
  // `icon` stays the caller's (the manager's foreground-program icon); it must outlive this
  // icon or be replaced first. Null draws no sub-icon.
  void setSubIcon(QPixmap* icon) { subIcon_ = icon; }
  void setSubIconOn(bool iconOn) { subIconOn_ = iconOn; }
  // Drawn as a button (the folded row's icon) or as the row's leading icon.
  void setDrawnAsButton(bool asButton);
  bool isDrawnAsButton() const { return drawnAsButton_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap icon_;
  QPixmap* subIcon_ = nullptr;
  bool subIconOn_ = false;
  QPixmap plusImage_;
  QPixmap minusImage_;
  bool drawnAsButton_ = false;
  // The button's frame, loaded when first drawn as a button.
  QPixmap basicShape_;
  QPixmap whiteStroke_;
  QPixmap bevelShadow_;
  qreal opacity_ = 1.0;
  bool hovered_ = false;
  QTimer* hoverTimer_ = nullptr;  // child of this widget
};

}  // namespace ravix
