// A toolbar tab: the rows one toolbar shows, side by side or stacked by the toolbar's edge (a
// folded row's icon stands in the row's place), and a column for row icons that have no place
// among the rows. It owns its rows. GUI thread only.
#pragma once

#include <QBoxLayout>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ravix {

class RavixToolbarRow;

class RavixToolbarTab : public QWidget {
  Q_OBJECT

 public:
  explicit RavixToolbarTab(QWidget* parent = nullptr);
  ~RavixToolbarTab() override;

  // Takes the rows (the tab becomes their parent) and adds them to the main layout. Called once.
  void setRows(const QList<RavixToolbarRow*>& rows);
  const QList<RavixToolbarRow*>& getRows() const { return rows_; }
  // TopToBottom stacks the rows and turns each row (and the icon column) left to right; any
  // other direction sets the rows side by side, each top to bottom.
  void setOrientation(QBoxLayout::Direction direction);
  QBoxLayout* mainLayout() const { return mainLayout_; }
  QBoxLayout* rowIconLayout() const { return rowIconLayout_.data(); }
  void setColor(const QColor& color) { color_ = color; }
  QColor color() const { return color_; }
  void setWeight(double weight) { weight_ = weight; }
  double weight() const { return weight_; }
  void emitSizeChange();

 signals:
  void sizeChange();

 private:
  QList<RavixToolbarRow*> rows_;
  QColor color_ = Qt::darkBlue;
  double weight_ = 100.0;
  QBoxLayout* mainLayout_ = nullptr;  // this tab's layout
  // Owned by the tab until the toolbar places it in its own layout; null once that has gone.
  QPointer<QBoxLayout> rowIconLayout_;
};

}  // namespace ravix
