// A hot spot: the trigger area on a screen edge that brings out a toolbar when the gaze goes
// there. This is the part the layout reader fills (colour, edge, the four sizes as fractions of
// the screen, opacity, trace, and the tab, row or button it belongs to); placement, painting
// and the hover that opens the toolbar come with the hot spots' own behaviour.
// GUI thread only.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace ravix {

class HotSpot : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

 public:
  // The screen edge a hot spot sits on.
  enum Edge { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

  explicit HotSpot(QWidget* parent = nullptr);

  // The tab, row or button this hot spot belongs to (not owned; null when none, or once it has
  // been deleted).
  void setLink(QWidget* link) { link_ = link; }
  QWidget* link() const { return link_; }
  void setColor(const QColor& color) { color_ = color; }
  QColor color() const { return color_; }
  void setEdge(int edge) { edge_ = edge; }
  int edge() const { return edge_; }
  void setEdgePercent(double percent) { edgePercent_ = percent; }
  double edgePercent() const { return edgePercent_; }
  // Also keeps the first value set as the base on-screen depth.
  void setOnScreenPercent(double percent);
  double onScreenPercent() const { return onScreenPercent_; }
  double baseOnScreenPercent() const { return baseOnScreenPercent_; }
  void setOffScreenPercent(double percent) { offScreenPercent_ = percent; }
  double offScreenPercent() const { return offScreenPercent_; }
  void setPosPercent(double percent) { posPercent_ = percent; }
  double posPercent() const { return posPercent_; }
  void setOpacity(qreal opacity);
  qreal opacity() const { return opacity_; }
  void setTrace(bool trace) { trace_ = trace; }
  bool trace() const { return trace_; }

 private:
  static constexpr double kUnset = -1000.0;

  QPointer<QWidget> link_;
  QColor color_ = Qt::darkBlue;
  int edge_ = kRight;
  qreal opacity_ = 0.8;
  double edgePercent_ = 0.0;
  double offScreenPercent_ = 0.0;
  double onScreenPercent_ = 0.0;
  double baseOnScreenPercent_ = kUnset;
  double posPercent_ = 0.0;
  bool trace_ = false;
};

}  // namespace ravix
