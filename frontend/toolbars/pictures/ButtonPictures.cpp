// The pictures of the toolbar buttons (one per button id of the layout format), of the row icons,
// the fold signs and the lock badge, and of the buttons of the tips panel and the live view.
#include <QPainterPath>
#include <QPolygonF>

#include "PictureSets.h"

namespace pictures {
namespace {

// A rounded-square stroke in a 128-pixel frame picture, `insetPix` in from the picture's edge.
void frameStroke(QPainter& painter, const QColor& colour, double widthPix, double insetPix,
                 double radiusPix) {
  // Converts pixels of the frame picture into the 100-unit square that every drawing here uses;
  // for a 128-pixel frame, one pixel is 0.78125 units.
  const double unit = 100.0 / kFrameSide;
  const double width = widthPix * unit;
  // Half the pen width is added because a stroke is centred on its path, so the stroke's outer
  // edge lands exactly insetPix in. For WhiteStroke at 128 pixels, width 2 gives 1.5625 units and
  // inset 7 gives 5.46875 + 0.78125 = 6.25.
  const double inset = insetPix * unit + width / 2;
  painter.setPen(QPen(colour, width));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(0, 0, 100, 100).adjusted(inset, inset, -inset, -inset),
                          radiusPix * unit, radiusPix * unit);
}

// Short rays beside a point: something is clicked there.
void clickRays(QPainter& painter, QPointF centre, double reach) {
  // Each ray runs from 55% of reach out to reach along its direction, leaving a gap round the
  // point. The middle direction is 1.3 long, so with reach 22 its ray spans 15.73 to 28.6 above
  // the centre, longer than the side rays.
  painter.setPen(pen(kAccent, 4));
  for (const QPointF direction : {QPointF(-1, -1), QPointF(0, -1.3), QPointF(1, -1)}) {
    painter.drawLine(centre + direction * reach * 0.55, centre + direction * reach);
  }
}

void verticalScroll(QPainter& painter) {
  // Both arrows start inside the box's span (y 36 to 64) and point outward, so the box drawn last
  // covers their tails.
  arrow(painter, QPointF(50, 38), QPointF(50, 6), kAccent, 9);
  arrow(painter, QPointF(50, 62), QPointF(50, 94), kAccent, 9);
  outlinedBox(painter, QRectF(40, 36, 20, 28), kPaper, 8);
}

void horizontalScroll(QPainter& painter) { turned(painter, 90, verticalScroll); }

// A page with an arrow over it: scroll the page once that way (degrees, 90 = up).
void pageScroll(QPainter& painter, double angle) {
  page(painter, QRectF(18, 8, 64, 84));
  painter.setPen(pen(kShade, 4));
  for (int line = 0; line < 4; ++line) {
    painter.drawLine(QPointF(28, 38 + line * 13), QPointF(72, 38 + line * 13));
  }
  // Degrees become a direction with y negated because screen y grows downward: 90 gives (0, -1),
  // up; 180 gives (-1, 0), left; -90 gives down.
  const double radians = angle * M_PI / 180;
  const QPointF direction(std::cos(radians), -std::sin(radians));
  // The arrow runs 26 units back and 30 forward from (50, 55), so at 90 degrees it goes from (50,
  // 81) to (50, 25), across the text lines.
  arrow(painter, QPointF(50, 55) - direction * 26, QPointF(50, 55) + direction * 30, kAccent, 10);
}

// The screen with the region a resize button gives the active window.
void resizeRegion(QPainter& painter, const QString& alignment) {
  const QRectF screen(8, 14, 84, 64);
  QRectF region = screen;
  // Each side word found in the alignment halves the region toward that side, so two words give a
  // quarter: "top left" leaves x 8 to 50 and y 14 to 46.
  const auto has = [&](const char* word) { return alignment.contains(QLatin1String(word)); };
  if (has("left")) region.setRight(screen.center().x());
  if (has("right")) region.setLeft(screen.center().x());
  if (has("top")) region.setBottom(screen.center().y());
  if (has("bottom")) region.setTop(screen.center().y());
  // This is an exact match rather than contains, because center names no side. It replaces the
  // region with the middle half in each direction, x 29 to 71 and y 30 to 62. An alignment with
  // none of these words keeps the whole screen.
  if (alignment == QLatin1String("center")) {
    region = QRectF(screen.left() + screen.width() / 4, screen.top() + screen.height() / 4,
                    screen.width() / 2, screen.height() / 2);
  }
  // The monitor is drawn before the region, so the region paints over its screen, inset by 4 units
  // on every side.
  monitor(painter, screen);
  painter.setPen(pen(kInk, 3));
  painter.setBrush(kAccent);
  painter.drawRect(region.adjusted(4, 4, -4, -4));
}

void drag(QPainter& painter, bool straight) {
  mouse(painter, QRectF(6, 6, 30, 46), kLeftButton);
  // The straight version is a start dot with a single arrow to the lower right. The other version
  // draws a dashed curve and ends it with a separate arrow head.
  if (straight) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(QPointF(42, 60), 6, 6);
    arrow(painter, QPointF(42, 60), QPointF(92, 92), kAccent, 8);
    return;
  }
  QPainterPath path;
  path.moveTo(40, 60);
  // The two control points bend the curve one way and then the other, from (40, 60) to (78, 82).
  // The arrow head is placed just past that end.
  path.cubicTo(QPointF(70, 40), QPointF(30, 95), QPointF(78, 82));
  painter.setPen(QPen(kAccent, 7, Qt::DashLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  arrowHead(painter, QPointF(94, 78), 15, 18);
}

// Two panes, one over the other, with a line of text on each.
void copySheets(QPainter& painter) {
  page(painter, QRectF(10, 8, 48, 62));
  // The second page is drawn after the first, so it overlaps it. The text lines at y 58, 68 and 78
  // fall on this front page.
  page(painter, QRectF(40, 30, 48, 62));
  painter.setPen(pen(kAccent, 4));
  for (int line = 0; line < 3; ++line) {
    painter.drawLine(QPointF(48, 58 + line * 10), QPointF(80, 58 + line * 10));
  }
}

void clipboard(QPainter& painter) {
  outlinedBox(painter, QRectF(16, 12, 60, 80), QColor(0xc8, 0x8e, 0x4a), 6);
  painter.setBrush(kShade);
  painter.drawRoundedRect(QRectF(32, 6, 28, 14), 4, 4);
  // The page overlaps the board's lower right. The text lines reuse copySheets' coordinates, which
  // also lie inside this page.
  page(painter, QRectF(40, 34, 50, 60));
  painter.setPen(pen(kAccent, 4));
  for (int line = 0; line < 3; ++line) {
    painter.drawLine(QPointF(48, 58 + line * 10), QPointF(80, 58 + line * 10));
  }
}

void windowPair(QPainter& painter) {
  window(painter, QRectF(8, 10, 58, 46), kShade);
  window(painter, QRectF(34, 42, 58, 46));
}

void face(QPainter& painter) {
  painter.setPen(pen(kInk, 5));
  painter.setBrush(QColor(0xf3, 0xd2, 0xb3));
  painter.drawEllipse(QRectF(18, 10, 64, 80));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  painter.drawEllipse(QPointF(38, 42), 6, 6);
  painter.drawEllipse(QPointF(62, 42), 6, 6);
  painter.setPen(pen(kInk, 5));
  painter.setBrush(Qt::NoBrush);
  // Qt arc angles are sixteenths of a degree, counted anticlockwise from three o'clock. Start 200
  // with span 140 draws the lower arc from 200 to 340 degrees, the smile.
  painter.drawArc(QRectF(34, 50, 32, 22), 200 * 16, 140 * 16);
}

void cornerArrows(QPainter& painter) {
  arrow(painter, QPointF(38, 38), QPointF(8, 8));
  arrow(painter, QPointF(62, 38), QPointF(92, 8));
  arrow(painter, QPointF(38, 62), QPointF(8, 92));
  arrow(painter, QPointF(62, 62), QPointF(92, 92));
}

void corners(QPainter& painter) {
  painter.setPen(pen(kInk, 8));
  painter.setBrush(Qt::NoBrush);
  for (const QPointF corner :
       {QPointF(12, 12), QPointF(88, 12), QPointF(12, 88), QPointF(88, 88)}) {
    // dx and dy point from the corner toward the middle, so each corner gets an L with 24-unit
    // legs; corner (88, 12) gives the points (64, 12), (88, 12) and (88, 36).
    const double dx = corner.x() < 50 ? 24 : -24;
    const double dy = corner.y() < 50 ? 24 : -24;
    painter.drawPolyline(QPolygonF()
                         << corner + QPointF(dx, 0) << corner << corner + QPointF(0, dy));
  }
  eye(painter, QRectF(30, 38, 40, 24));
}

void crossHairs(QPainter& painter) {
  painter.setPen(pen(kInk, 5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(50, 50), 30, 30);
  painter.setPen(pen(kStop, 5));
  // The red ticks run from the picture's edge to 14 units short of the centre, crossing the
  // radius-30 circle and leaving the middle open.
  painter.drawLine(QPointF(50, 6), QPointF(50, 36));
  painter.drawLine(QPointF(50, 64), QPointF(50, 94));
  painter.drawLine(QPointF(6, 50), QPointF(36, 50));
  painter.drawLine(QPointF(64, 50), QPointF(94, 50));
}

void barChart(QPainter& painter) {
  painter.setPen(pen(kInk, 5));
  painter.drawLine(QPointF(10, 10), QPointF(10, 90));
  painter.drawLine(QPointF(10, 90), QPointF(92, 90));
  painter.setPen(Qt::NoPen);
  // Each bar stands on y 84 with these heights. i % 2 makes bars 0 and 2 kGo and bars 1 and 3
  // kAccent, so bar 3 spans x 74 to 86 and y 14 to 84.
  const double heights[] = {30, 55, 42, 70};
  for (int i = 0; i < 4; ++i) {
    painter.setBrush(i % 2 ? kAccent : kGo);
    painter.drawRect(QRectF(20 + i * 18, 84 - heights[i], 12, heights[i]));
  }
}

// A round sign with a symbol: the fold signs of a row icon, the tips panel's arrows.
void roundSign(QPainter& painter, const QColor& colour) {
  painter.setPen(pen(Qt::white, 6));
  painter.setBrush(colour);
  // Radius 44 with a 6-wide rim reaches to 3 units from the edge. Callers draw their symbol over
  // it afterwards.
  painter.drawEllipse(QPointF(50, 50), 44, 44);
}

void pencil(QPainter& painter) {
  // save and restore keep the translate and rotate from affecting whatever the caller draws next.
  // The shapes below are laid out around the origin and then turned 45 degrees about (50, 50).
  painter.save();
  painter.translate(50, 50);
  painter.rotate(45);
  painter.setPen(pen(kInk, 4));
  painter.setBrush(QColor(0xf2, 0xb1, 0x1d));
  // The body runs from -40 to 18 and the tip from 18 to 40. The red end runs from -46 to -38,
  // overlapping the top of the body by 2 units.
  painter.drawRect(QRectF(-10, -40, 20, 58));
  painter.setBrush(QColor(0xf3, 0xd2, 0xb3));
  painter.drawPolygon(QPolygonF() << QPointF(-10, 18) << QPointF(10, 18) << QPointF(0, 40));
  painter.setBrush(kStop);
  painter.drawRect(QRectF(-10, -46, 20, 8));
  painter.restore();
}

void musicNote(QPainter& painter) {
  painter.setPen(pen(kInk, 6));
  painter.drawLine(QPointF(40, 74), QPointF(40, 16));
  painter.drawLine(QPointF(40, 16), QPointF(76, 8));
  painter.drawLine(QPointF(76, 8), QPointF(76, 64));
  // The note heads come last and are drawn without a pen, covering the lower ends of both stems.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  painter.drawEllipse(QPointF(30, 76), 12, 9);
  painter.drawEllipse(QPointF(66, 66), 12, 9);
}

}  // namespace

// Appends one entry per picture to out, keeping whatever it already holds. Each entry pairs a file
// name with its side and the drawing that paints it, in the order of the calls below.
void addButtonPictures(Pictures& out) {
  const auto add = [&out](const char* name, int side, Drawing drawing) {
    // The name is converted from Latin-1 and the drawing is moved into the entry, so each lambda
    // lives on inside out.
    out.push_back({QString::fromLatin1(name), side, std::move(drawing)});
  };

  // The button's frame: a thin white line just inside the edge of its shape (the rounded square
  // 6 pixels in, radius 16), drawn over the green hover frame, whose outer edge it leaves showing
  // so that the frame stays as large as the button; and the red rim of a marked (chosen) button,
  // as wide as the green one.
  add("WhiteStroke.png", kFrameSide, [](QPainter& p) { frameStroke(p, Qt::white, 2, 7, 15); });
  // At width 10 and inset 0, the red rim's outer edge sits on the picture's edge; with 128 pixels,
  // the width is 7.8125 units and the rect is inset 3.90625.
  add("RedStroke.png", kFrameSide, [](QPainter& p) { frameStroke(p, kStop, 10, 0, 18); });

  // Clicks.
  add("Icon_Mouse_LeftClick.png", kButtonSide,
      [](QPainter& p) { mouse(p, QRectF(27, 8, 46, 84), kLeftButton); });
  add("Icon_Mouse_RightClick.png", kButtonSide,
      [](QPainter& p) { mouse(p, QRectF(27, 8, 46, 84), kRightButton); });
  add("Icon_Mouse_DoubleLeftClick.png", kButtonSide, [](QPainter& p) {
    mouse(p, QRectF(6, 16, 40, 70), kLeftButton);
    mouse(p, QRectF(54, 16, 40, 70), kLeftButton);
  });
  add("Icon_Mouse_TripleLeftClick.png", kButtonSide, [](QPainter& p) {
    for (int i = 0; i < 3; ++i) mouse(p, QRectF(3 + i * 33, 24, 28, 52), kLeftButton);
  });
  add("Icon_Mouse_DragClick.png", kButtonSide, [](QPainter& p) { drag(p, false); });
  add("Icon_Mouse_StraghtLineDrag.png", kButtonSide, [](QPainter& p) { drag(p, true); });
  add("Icon_ZoomClick.png", kButtonSide, [](QPainter& p) {
    magnifier(p, QPointF(40, 40), 28);
    // The cross is centred on the point passed to magnifier and reaches 14 units each way.
    p.setPen(pen(kAccent, 8));
    p.drawLine(QPointF(26, 40), QPointF(54, 40));
    p.drawLine(QPointF(40, 26), QPointF(40, 54));
  });
  add("Icon_dwell.png", kButtonSide, [](QPainter& p) {
    pointer(p, QPointF(14, 6), 62);
    clock(p, QPointF(66, 66), 26);
  });
  add("Icon_blink.png", kButtonSide, [](QPainter& p) {
    eye(p, QRectF(8, 10, 84, 34), true);
    clickRays(p, QPointF(50, 84), 22);
  });

  // Eye tracking.
  add("Icon_Pause_EyeTracking.png", kButtonSide, [](QPainter& p) {
    eye(p, QRectF(6, 10, 88, 40));
    pauseBars(p, QRectF(34, 60, 32, 34));
  });
  add("Icon_Play_EyeTracking.png", kButtonSide, [](QPainter& p) {
    eye(p, QRectF(6, 10, 88, 40));
    playTriangle(p, QRectF(38, 60, 30, 34));
  });
  add("Icon_LiveImage.png", kButtonSide, [](QPainter& p) {
    monitor(p, QRectF(8, 10, 84, 60));
    eye(p, QRectF(18, 26, 64, 28));
  });
  add("Icon_Calibration.png", kButtonSide, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        // The middle of the 3 by 3 grid (dots at 14, 50 and 86) is skipped because the target is
        // drawn there.
        if (row == 1 && column == 1) continue;
        p.drawEllipse(QPointF(14 + column * 36, 14 + row * 36), 6, 6);
      }
    }
    target(p, QPointF(50, 50), 20);
  });
  add("Icon_CalibrationUpdate.png", kButtonSide, [](QPainter& p) {
    turnArrow(p, QPointF(50, 50), 38);
    target(p, QPointF(50, 50), 20);
  });

  // Settings, help and toolbar.
  add("settings.png", kButtonSide, [](QPainter& p) { gear(p, QPointF(50, 50), 44); });
  add("Icon_Help.png", kButtonSide, [](QPainter& p) {
    roundSign(p, kAccent);
    text(p, QRectF(10, 8, 80, 84), QStringLiteral("?"), 70, Qt::white);
  });
  add("Icon_Lock.png", kButtonSide, [](QPainter& p) { padlock(p, QRectF(20, 6, 60, 88)); });
  add("Icon_SubLock.png", kBadgeSide, [](QPainter& p) { padlock(p, QRectF(16, 4, 68, 92)); });
  add("Icon_MoveRavixScreen.png", kButtonSide, [](QPainter& p) {
    monitor(p, QRectF(6, 12, 88, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(9, 22, 12, 42));
    arrow(p, QPointF(28, 43), QPointF(86, 43), kInk, 7);
  });
  add("Icon_toggle_hide_cursor.png", kButtonSide, [](QPainter& p) {
    pointer(p, QPointF(30, 8), 84);
    strike(p);
  });

  // Scrolling.
  add("Icon_Scroll.png", kButtonSide, verticalScroll);
  add("Icon_HScroll.png", kButtonSide, horizontalScroll);
  add("Icon_AllScroll.png", kButtonSide, [](QPainter& p) {
    // The four arrows start 12 units out from the centre and point to the edges, with a dot drawn
    // last in the middle.
    arrow(p, QPointF(50, 38), QPointF(50, 6), kAccent, 8);
    arrow(p, QPointF(50, 62), QPointF(50, 94), kAccent, 8);
    arrow(p, QPointF(38, 50), QPointF(6, 50), kAccent, 8);
    arrow(p, QPointF(62, 50), QPointF(94, 50), kAccent, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(50, 50), 9, 9);
  });
  // The angles follow pageScroll's convention: 90 is up, -90 down, 180 left and 0 right.
  add("kIcon_scroll_up.png", kButtonSide, [](QPainter& p) { pageScroll(p, 90); });
  add("kIcon_scroll_down.png", kButtonSide, [](QPainter& p) { pageScroll(p, -90); });
  add("kIcon_scroll_left.png", kButtonSide, [](QPainter& p) { pageScroll(p, 180); });
  add("kIcon_scroll_right.png", kButtonSide, [](QPainter& p) { pageScroll(p, 0); });
  add("kIcon_scroll_set_target.png", kButtonSide, [](QPainter& p) {
    window(p, QRectF(6, 8, 88, 84));
    verticalScroll(p);
  });

  // Windows and the desktop.
  add("Icon_Minimize.png", kButtonSide, [](QPainter& p) {
    window(p, QRectF(8, 8, 84, 62));
    arrow(p, QPointF(50, 30), QPointF(50, 66), kInk, 8);
    p.setPen(pen(kInk, 9));
    p.drawLine(QPointF(26, 88), QPointF(74, 88));
  });
  add("Icon_Restore.png", kButtonSide, [](QPainter& p) {
    window(p, QRectF(6, 6, 88, 88), kShade);
    window(p, QRectF(16, 44, 40, 40));
    arrow(p, QPointF(54, 46), QPointF(84, 18), kInk, 7);
  });
  add("Icon_CloseWindow.png", kButtonSide, [](QPainter& p) {
    window(p, QRectF(8, 8, 84, 84), kShade);
    p.setPen(pen(kStop, 11));
    p.drawLine(QPointF(32, 40), QPointF(68, 78));
    p.drawLine(QPointF(68, 40), QPointF(32, 78));
  });
  add("Icon_AltTab.png", kButtonSide, [](QPainter& p) {
    windowPair(p);
    arrow(p, QPointF(20, 66), QPointF(20, 92), kInk, 6);
  });
  add("user-desktop.png", kButtonSide, [](QPainter& p) {
    monitor(p, QRectF(6, 10, 88, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(14, 17 + i * 17, 11, 11));
  });
  add("explorer.ico", kButtonSide, [](QPainter& p) { folder(p, QRectF(8, 16, 84, 68)); });
  add("kIcon_open_url.png", kButtonSide, [](QPainter& p) {
    globe(p, QPointF(44, 56), 36);
    arrow(p, QPointF(62, 38), QPointF(92, 8), kInk, 7);
  });
  // Nine alignments each give a picture named after them, with spaces kept: "top left" gives
  // kIcon_resize_top left.png.
  for (const char* alignment : {"left", "right", "top", "bottom", "center", "top left", "top right",
                                "bottom left", "bottom right"}) {
    // qPrintable's buffer lasts until the end of this full statement, and add copies it into a
    // QString before then. The lambda holds its own QString copy of the alignment for
    // resizeRegion.
    add(qPrintable(QStringLiteral("kIcon_resize_%1.png").arg(QLatin1String(alignment))),
        kButtonSide,
        [text = QString::fromLatin1(alignment)](QPainter& p) { resizeRegion(p, text); });
  }

  // Edit and keys.
  add("Icon_Copy.png", kButtonSide, copySheets);
  add("Icon_Paste.png", kButtonSide, clipboard);
  add("Icon_Ctrl.png", kButtonSide,
      [](QPainter& p) { keyCap(p, QRectF(8, 22, 84, 56), QStringLiteral("Ctrl")); });
  add("Icon_Shift.png", kButtonSide,
      [](QPainter& p) { keyCap(p, QRectF(8, 22, 84, 56), QStringLiteral("\u21e7 Shift")); });
  add("Icon_KeyboardClick.png", kButtonSide, [](QPainter& p) {
    keyCap(p, QRectF(4, 48, 92, 40), QStringLiteral("Space"));
    clickRays(p, QPointF(50, 40), 30);
  });
  add("Icon_toggle_vkey_click.png", kButtonSide, [](QPainter& p) {
    keyCap(p, QRectF(12, 44, 76, 46), QStringLiteral("Enter \u21b5"));
    clickRays(p, QPointF(50, 36), 28);
  });
  add("keyboardRowIcon.png", kButtonSide, [](QPainter& p) { keyboard(p, QRectF(4, 22, 92, 56)); });

  // Row icons (the row kinds of the layout format) and their fold signs.
  add("mouseRowIcon.png", kRowIconSide,
      [](QPainter& p) { mouse(p, QRectF(26, 6, 48, 88), kNoButton); });
  add("eyeRowIcon.png", kRowIconSide, [](QPainter& p) { eye(p, QRectF(4, 26, 92, 48)); });
  add("toolRowIcon.png", kRowIconSide, [](QPainter& p) { gear(p, QPointF(50, 50), 44); });
  add("winRowIcon.png", kRowIconSide, windowPair);
  add("mediaRowIcon.png", kRowIconSide, musicNote);
  add("editRowIcon.png", kRowIconSide, pencil);
  add("browserRowIcon.png", kRowIconSide, [](QPainter& p) { globe(p, QPointF(50, 50), 42); });
  add("Icon_Application.png", kRowIconSide, [](QPainter& p) {
    window(p, QRectF(6, 10, 88, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(kShade);
    p.drawRect(QRectF(16, 38, 68, 10));
    p.drawRect(QRectF(16, 56, 48, 10));
  });
  // The fold signs take a fixed 32-pixel side. Plus is a 14-wide white cross on the green sign,
  // and minus keeps only the horizontal bar, on red.
  add("plus.png", 32, [](QPainter& p) {
    roundSign(p, kGo);
    p.setPen(pen(Qt::white, 14));
    p.drawLine(QPointF(26, 50), QPointF(74, 50));
    p.drawLine(QPointF(50, 26), QPointF(50, 74));
  });
  add("minus.png", 32, [](QPainter& p) {
    roundSign(p, kStop);
    p.setPen(pen(Qt::white, 14));
    p.drawLine(QPointF(26, 50), QPointF(74, 50));
  });

  // The tips panel's and the live view's buttons.
  add("kIcon_go_back.png", kButtonSide, [](QPainter& p) {
    roundSign(p, kAccent);
    // The white arrow runs from right to left over the accent round sign.
    arrow(p, QPointF(76, 50), QPointF(22, 50), Qt::white, 11);
  });
  add("Icon_ToggleAvatar.png", kButtonSide, face);
  add("Icon_FullScreen.png", kButtonSide, cornerArrows);
  add("Icon_OneToOne.png", kButtonSide, [](QPainter& p) {
    outlinedBox(p, QRectF(6, 18, 88, 64), kPaper, 6, 5);
    text(p, QRectF(10, 22, 80, 56), QStringLiteral("1:1"), 44);
  });
  add("Icon_ZoomOut.png", kButtonSide, [](QPainter& p) {
    magnifier(p, QPointF(40, 40), 28);
    p.setPen(pen(kAccent, 8));
    p.drawLine(QPointF(26, 40), QPointF(54, 40));
  });
  add("Icon_CornerTool.png", kButtonSide, corners);
  add("Icon_DelayedLiveView.png", kButtonSide, [](QPainter& p) {
    monitor(p, QRectF(4, 8, 72, 52));
    eye(p, QRectF(12, 22, 56, 24));
    clock(p, QPointF(72, 72), 22);
  });
  add("Icon_CrossHairs.png", kButtonSide, crossHairs);
  add("cIcon_restart.png", kButtonSide,
      [](QPainter& p) { turnArrow(p, QPointF(50, 52), 36, false, kGo); });
  add("view-statistics.png", kButtonSide, barChart);
}

}  // namespace pictures
