// Where a test looks or clicks on a setting editor: the centres of the parts of an editor of
// width W and height H, as the editor lays itself out (its dial area and, once open, its arrows
// and buttons), in the editor's own coordinates. For the tests of the settings tab and window.
#pragma once

#include <QGridLayout>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace ravix::editor_targets {

inline QRect dialArea(QSize size) {
  const int side = static_cast<int>(0.8 * size.height());
  return QRect(static_cast<int>((size.width() - 0.8 * size.height()) * 0.5),
               static_cast<int>(0.2 * size.height()), side, side);
}

// The wheel, the arrow column and the button column of an open editor with its arrows shown.
inline QRect wheel(QSize size) {
  const QRect dial = dialArea(size);
  return QRect(static_cast<int>(0.025 * size.width()),
               dial.y() + static_cast<int>(0.035 * dial.height()),
               static_cast<int>(0.5 * size.width()), static_cast<int>(0.93 * dial.height()));
}

inline QRect arrowColumn(QSize size) {
  const QRect w = wheel(size);
  return QRect(w.right(), w.y(), static_cast<int>(0.2 * size.width()), w.height());
}

inline QRect buttonColumn(QSize size) {
  const QRect c = arrowColumn(size);
  return QRect(c.right(), c.y(), static_cast<int>(0.25 * size.width()), c.height());
}

// The middle of the tile: a selection there opens a closed editor.
inline QPoint tile(QSize size) { return dialArea(size).center(); }

// The single-step arrow toward later options (+1).
inline QPoint downArrow(QSize size) {
  const QRect c = arrowColumn(size);
  return QRect(c.x(), c.y() + static_cast<int>(0.5 * c.height()), c.width(),
               static_cast<int>(0.25 * c.height()))
      .center();
}

inline QPoint applyButton(QSize size) {
  const QRect b = buttonColumn(size);
  return QRect(b.x(), b.y() + static_cast<int>(0.15 * b.height()), b.width(),
               static_cast<int>(0.3 * b.height()))
      .center();
}

inline QPoint cancelButton(QSize size) {
  const QRect b = buttonColumn(size);
  return QRect(b.x(), b.y() + static_cast<int>(0.5 * b.height()), b.width(),
               static_cast<int>(0.3 * b.height()))
      .center();
}

// Whether the grid has laid `editor` out in its cell yet (its centre lies in the cell): until
// then a look at one of its parts would land elsewhere.
inline bool placedInItsCell(const QGridLayout& grid, const QWidget& editor) {
  const int index = grid.indexOf(&editor);
  if (index < 0) return false;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid.getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  const QRect first = grid.cellRect(row, column);
  const QRect last = grid.cellRect(row + rowSpan - 1, column + columnSpan - 1);
  return first.isValid() && last.isValid() &&
         first.united(last).contains(editor.geometry().center());
}

}  // namespace ravix::editor_targets
