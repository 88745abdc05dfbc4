// The drawing vocabulary of the toolbar pictures: a canvas on a grid of 100 by 100 units and the
// plain symbols the pictures are made of (mouse, window, key cap, arrows, magnifier, padlock, eye,
// gear, ...). Dark ink with one blue accent, green for "go" and red for "stop", so each picture
// reads at a glance at the size a toolbar shows it. The green is darker than the bright green
// hover frame, which stays the one thing on a button that shows where the gaze is. Made for this
// program; build time only.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

namespace pictures {

inline const QColor kInk(0x1d, 0x2b, 0x3a);
inline const QColor kAccent(0x1f, 0x6f, 0xd1);
inline const QColor kGo(0x2e, 0x8b, 0x3d);
inline const QColor kStop(0xd1, 0x3b, 0x2f);
inline const QColor kPaper(0xfb, 0xfc, 0xfe);
inline const QColor kShade(0xc9, 0xd3, 0xde);
inline const QColor kSteel(0x8a, 0x9b, 0xad);

// Sizes in pixels of the pictures, close to the sizes the toolbar shows them at (a button's icon
// takes about 5/9 of a button of 100 to 160 pixels; a row icon half of two thirds of that).
inline constexpr int kButtonSide = 96;
inline constexpr int kRowIconSide = 64;
inline constexpr int kBadgeSide = 40;
inline constexpr int kFrameSide = 128;
inline constexpr int kEditorSide = 128;

// Draws on a painter whose grid is 100 by 100 units, antialiased.
using Drawing = std::function<void(QPainter&)>;

struct Picture {
  QString name;  // file name in the images folder; its suffix picks the format
  int side;      // pixels
  Drawing drawing;
};
using Pictures = std::vector<Picture>;

// The picture drawn on a transparent square of `side` pixels.
QImage render(int side, const Drawing& drawing);

// A pen of `width` units with round caps and joins.
QPen pen(const QColor& colour, double width = 5);

// A rounded box filled with `fill` and outlined in ink `outline` units wide.
void outlinedBox(QPainter& painter, const QRectF& box, const QColor& fill, double radius,
                 double outline = 4);
// Draws `drawing` turned by `degrees` clockwise about the middle of the grid.
void turned(QPainter& painter, double degrees, const Drawing& drawing);

// A computer mouse in `body`; `filled` colours its buttons: bit 1 the left, bit 2 the right.
enum MouseButtons { kNoButton = 0, kLeftButton = 1, kRightButton = 2 };
void mouse(QPainter& painter, const QRectF& body, int filled);
// A straight arrow with a filled head at `to`.
void arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour = kAccent,
           double width = 7);
// Arrow heads only, pointing from the centre outwards along the given directions (degrees,
// 0 = right, 90 = up), at `reach` units from `centre`.
void arrowHead(QPainter& painter, QPointF tip, double angleDegrees, double size,
               const QColor& colour = kAccent);
// A window with a title bar.
void window(QPainter& painter, const QRectF& frame, const QColor& bar = kAccent);
// A keyboard key with its label; the label shrinks to fit.
void keyCap(QPainter& painter, const QRectF& key, const QString& label);
// A text centred in `box`, bold, as large as fits up to `maxSize` units.
void text(QPainter& painter, const QRectF& box, const QString& label, double maxSize,
          const QColor& colour = kInk);
void magnifier(QPainter& painter, QPointF lensCentre, double radius);
void padlock(QPainter& painter, const QRectF& box, bool open = false);
void gear(QPainter& painter, QPointF centre, double radius);
void eye(QPainter& painter, const QRectF& box, bool closed = false);
void monitor(QPainter& painter, const QRectF& screen);
void page(QPainter& painter, const QRectF& sheet);
void clock(QPainter& painter, QPointF centre, double radius);
void speaker(QPainter& painter, const QRectF& box);
void keyboard(QPainter& painter, const QRectF& box);
void folder(QPainter& painter, const QRectF& box);
void globe(QPainter& painter, QPointF centre, double radius);
void pointer(QPainter& painter, QPointF tip, double height);
void playTriangle(QPainter& painter, const QRectF& box, const QColor& colour = kGo);
void pauseBars(QPainter& painter, const QRectF& box, const QColor& colour = kInk);
// A red diagonal stroke across the whole picture: "not", "off".
void strike(QPainter& painter);
// A round arrow turning clockwise around `centre` (for refresh, redo, update).
void turnArrow(QPainter& painter, QPointF centre, double radius, bool clockwise = true,
               const QColor& colour = kAccent);
void target(QPainter& painter, QPointF centre, double radius);

}  // namespace pictures
