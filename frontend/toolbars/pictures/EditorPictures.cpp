// The pictures of the settings window's setting editors ("sIcon_" + the setting), each the
// symbols of what the setting changes: a toolbar and a clock for its auto-hide time, an eye and a
// clock for the dwell time, two monitors for the screen choice, ...
#include <QPainterPath>
#include <QPolygonF>

#include "PictureSets.h"

namespace pictures {
namespace {

// A toolbar: a strip at the left edge with three buttons.
void toolbarStrip(QPainter& p, const QRectF& strip) {
  // Buttons are squares 62% of the strip's width, centred across it, with tops at 8%, 39% and 70%
  // of its height. A strip 24 by 84 gives 14.88-unit buttons at y 14.72, 40.76 and 66.8, the last
  // ending at 81.68, inside the strip.
  outlinedBox(p, strip, kShade, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  const double side = strip.width() * 0.62;
  for (int i = 0; i < 3; ++i) {
    p.drawRoundedRect(QRectF(strip.center().x() - side / 2,
                             strip.top() + strip.height() * (0.08 + i * 0.31), side, side),
                      3, 3);
  }
}

void pauseBadge(QPainter& p, const QRectF& box) {
  p.setPen(pen(Qt::white, 4));
  p.setBrush(kStop);
  p.drawEllipse(box);
  // The bars take the middle of the circle, inset 28% of the width and 26% of the height on each
  // side; a 38-unit badge leaves them 16.72 by 18.24.
  pauseBars(p,
            box.adjusted(box.width() * 0.28, box.height() * 0.26, -box.width() * 0.28,
                         -box.height() * 0.26),
            Qt::white);
}

// A gauge whose needle stands at `share` (0 to 1) of its sweep.
Drawing gauge(double share) {
  // share is captured by value, so each returned Drawing keeps its own needle position.
  return [share](QPainter& p) {
    p.setPen(pen(kInk, 7));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock, so start 0
    // with span 180 is the upper half of the dial centred at (50, 60).
    p.drawArc(QRectF(8, 18, 84, 84), 0, 180 * 16);
    p.setPen(pen(kAccent, 7));
    // The accent arc runs from the needle's angle back to the left end: share 0.7 starts at about
    // 54 degrees and spans about 126. The casts truncate the sixteenths toward zero.
    p.drawArc(QRectF(8, 18, 84, 84), static_cast<int>((180 - 180 * share) * 16),
              static_cast<int>(180 * share * 16));
    // The needle's angle matches the start of the arc. y is subtracted because screen y grows
    // downward: share 0.5 points straight up to (50, 26), and share 1 points to the right end at
    // (84, 60).
    const double angle = M_PI * (1 - share);
    p.setPen(pen(kStop, 6));
    p.drawLine(QPointF(50, 60), QPointF(50 + std::cos(angle) * 34, 60 - std::sin(angle) * 34));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(50, 60), 7, 7);
  };
}

// A frame with a double arrow across it: the field of view's width or height.
Drawing fieldOfView(bool horizontal) {
  return [horizontal](QPainter& p) {
    p.setPen(QPen(kInk, 4, Qt::DashLine));
    p.setBrush(QColor(0xdc, 0xeb, 0xfb));
    p.drawRect(QRectF(10, 10, 80, 80));
    // Both arrows start at the middle and point outward, forming one double arrow 64 units across
    // or down.
    const QPointF a = horizontal ? QPointF(18, 50) : QPointF(50, 18);
    const QPointF b = horizontal ? QPointF(82, 50) : QPointF(50, 82);
    const QPointF middle = (a + b) / 2;
    arrow(p, middle, a, kAccent, 7);
    arrow(p, middle, b, kAccent, 7);
  };
}

void scrollArrows(QPainter& p, const QRectF& box) {
  const QPointF c = box.center();
  const double reach = box.height() / 2;
  // The arrows start 20% of the half height above and below the centre and reach the box's edges;
  // a box 32 by 88 at (62, 6) gives y 41.2 to 6 and 58.8 to 94.
  arrow(p, c - QPointF(0, reach * 0.2), c - QPointF(0, reach), kAccent, 7);
  arrow(p, c + QPointF(0, reach * 0.2), c + QPointF(0, reach), kAccent, 7);
}

}  // namespace

void addEditorPictures(Pictures& out) {
  // Every editor picture has the same side, kEditorSide, and a name built from the setting, so
  // "gain" becomes sIcon_gain.png.
  const auto add = [&out](const char* setting, Drawing drawing) {
    out.push_back({QStringLiteral("sIcon_%1.png").arg(QString::fromLatin1(setting)), kEditorSide,
                   std::move(drawing)});
  };

  // The Toolbar tab.
  add("tab_style", [](QPainter& p) {
    toolbarStrip(p, QRectF(6, 8, 24, 84));
    toolbarStrip(p, QRectF(38, 8, 24, 84));
    toolbarStrip(p, QRectF(70, 8, 24, 84));
  });
  add("button_size", [](QPainter& p) {
    outlinedBox(p, QRectF(6, 56, 26, 26), kAccent, 4);
    p.drawRoundedRect(QRectF(40, 22, 54, 60), 6, 6);
    // The arrow runs from the small box toward the large one.
    arrow(p, QPointF(22, 44), QPointF(40, 14), kInk, 5);
  });
  add("hotspot_geo", [](QPainter& p) {
    monitor(p, QRectF(6, 10, 88, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(3, 24, 12, 34), 4, 4);
  });
  add("Toolbar_hide_time", [](QPainter& p) {
    toolbarStrip(p, QRectF(6, 8, 26, 84));
    clock(p, QPointF(64, 54), 30);
  });
  add("monitor_select", [](QPainter& p) {
    monitor(p, QRectF(4, 16, 42, 34));
    // The accent frame is drawn round the right monitor, before that monitor, and marks it as the
    // chosen one.
    p.setPen(pen(kAccent, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(52, 10, 44, 42));
    monitor(p, QRectF(54, 16, 40, 34));
  });
  add("activation_offset", [](QPainter& p) {
    p.setPen(pen(kInk, 6));
    p.drawLine(QPointF(10, 6), QPointF(10, 94));
    arrow(p, QPointF(86, 50), QPointF(18, 50), kAccent, 8);
    pointer(p, QPointF(58, 60), 34);
  });
  add("Toolbar_opacity", [](QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // (row + column) % 2 alternates the two colours into a 4 by 4 checkerboard of 20-unit
        // squares.
        p.setBrush((row + column) % 2 ? kShade : kPaper);
        p.drawRect(QRectF(10 + column * 20, 10 + row * 20, 20, 20));
      }
    }
    // Alpha 130 of 255 lets the checks show through the lower-right 3 by 3 cells.
    p.setBrush(QColor(0x1f, 0x6f, 0xd1, 130));
    p.drawRect(QRectF(30, 30, 60, 60));
    p.setPen(pen(kInk, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(10, 10, 80, 80));
  });
  add("hide_on_click", [](QPainter& p) {
    toolbarStrip(p, QRectF(6, 8, 26, 84));
    pointer(p, QPointF(22, 30), 40);
    arrow(p, QPointF(44, 50), QPointF(92, 50), kInk, 7);
  });
  add("disable_toolbars", [](QPainter& p) {
    toolbarStrip(p, QRectF(36, 6, 28, 88));
    strike(p);
  });

  // The Mouse tab.
  add("click_method", [](QPainter& p) {
    mouse(p, QRectF(6, 20, 36, 64), kLeftButton);
    eye(p, QRectF(46, 34, 50, 32));
  });
  add("dwell_rect_size", [](QPainter& p) {
    p.setPen(QPen(kAccent, 5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(10, 10, 80, 80));
    pointer(p, QPointF(42, 30), 44);
  });
  add("blink_time", [](QPainter& p) {
    eye(p, QRectF(4, 10, 64, 30), true);
    clock(p, QPointF(66, 66), 28);
  });
  add("blink_long_time", [](QPainter& p) {
    eye(p, QRectF(4, 6, 56, 24), true);
    eye(p, QRectF(4, 40, 56, 24), true);
    clock(p, QPointF(70, 70), 26);
  });
  add("eye_dwell_time", [](QPainter& p) {
    eye(p, QRectF(4, 10, 64, 34));
    clock(p, QPointF(66, 66), 28);
  });
  add("blink_sounds", [](QPainter& p) {
    eye(p, QRectF(4, 8, 60, 28), true);
    speaker(p, QRectF(40, 48, 40, 44));
  });
  add("mouse_move_stall", [](QPainter& p) {
    mouse(p, QRectF(30, 8, 36, 64), kNoButton);
    // Three short lines at y 24, 38 and 52 trail to the left of the mouse.
    p.setPen(pen(kShade, 5));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(6, 24 + i * 14), QPointF(22, 24 + i * 14));
    pauseBadge(p, QRectF(58, 58, 38, 38));
  });
  add("mouse_click_stall", [](QPainter& p) {
    mouse(p, QRectF(22, 6, 40, 72), kLeftButton);
    pauseBadge(p, QRectF(58, 58, 38, 38));
  });
  add("keyboard_stall", [](QPainter& p) {
    keyboard(p, QRectF(4, 14, 80, 50));
    pauseBadge(p, QRectF(58, 58, 38, 38));
  });
  add("scroll_speed", gauge(0.7));
  add("scroll_lines", [](QPainter& p) {
    p.setPen(pen(kSteel, 7));
    for (int line = 0; line < 5; ++line)
      p.drawLine(QPointF(8, 12 + line * 19), QPointF(56, 12 + line * 19));
    scrollArrows(p, QRectF(62, 6, 32, 88));
  });
  add("scroll_visual_feedback", [](QPainter& p) {
    scrollArrows(p, QRectF(54, 6, 36, 88));
    pointer(p, QPointF(14, 20), 56);
  });
  add("scroll_auto_start", [](QPainter& p) {
    scrollArrows(p, QRectF(6, 6, 36, 88));
    playTriangle(p, QRectF(52, 28, 40, 44));
  });
  add("scroll_acceleration", [](QPainter& p) {
    // Three arrows rise from y 86, growing in length (24, 46, 76) and in pen width (6, 8, 11).
    arrow(p, QPointF(10, 86), QPointF(10, 62), kAccent, 6);
    arrow(p, QPointF(40, 86), QPointF(40, 40), kAccent, 8);
    arrow(p, QPointF(74, 86), QPointF(74, 10), kAccent, 11);
  });
  add("scroll_dead_zone_size", [](QPainter& p) {
    p.setPen(pen(kAccent, 6));
    p.setBrush(QColor(0xdc, 0xeb, 0xfb));
    p.drawEllipse(QPointF(50, 50), 44, 44);
    // The dashed inner circle is filled with paper, so it cuts a plain disc of radius 18 out of
    // the blue one.
    p.setPen(QPen(kInk, 4, Qt::DashLine));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(50, 50), 18, 18);
  });

  // The Calibration tab.
  add("calibration_type", [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kStop);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        // A full 3 by 3 grid of red dots at 16, 50 and 84, middle included.
        p.drawEllipse(QPointF(16 + column * 34, 16 + row * 34), 9, 9);
      }
    }
  });
  add("calibration_target_time", [](QPainter& p) {
    target(p, QPointF(34, 34), 28);
    clock(p, QPointF(68, 68), 26);
  });
  add("cal_dist", [](QPainter& p) {
    eye(p, QRectF(2, 36, 30, 20));
    p.setPen(pen(kInk, 6));
    p.drawLine(QPointF(92, 14), QPointF(92, 80));
    // Two arrows from x 62 outward form a double arrow between the eye and the line at x 92.
    arrow(p, QPointF(62, 46), QPointF(38, 46), kAccent, 6);
    arrow(p, QPointF(62, 46), QPointF(86, 46), kAccent, 6);
  });

  // The Eye Tracker tab.
  add("eyes_to_process", [](QPainter& p) {
    eye(p, QRectF(2, 32, 46, 30));
    eye(p, QRectF(52, 32, 46, 30));
  });
  add("cursor_movement", [](QPainter& p) {
    p.setPen(pen(kShade, 6));
    for (int i = 0; i < 3; ++i)
      p.drawLine(QPointF(6 + i * 6, 74 - i * 16), QPointF(34 + i * 6, 74 - i * 16));
    pointer(p, QPointF(44, 12), 76);
  });
  add("cursor_stability", [](QPainter& p) {
    p.setPen(QPen(kAccent, 5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 42, 42);
    pointer(p, QPointF(40, 24), 52);
  });
  add("gain", [](QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
      p.setBrush(i < 3 ? kAccent : kShade);
      // Heights grow by 17 from 16 to 84, all standing on y 92; the first three bars are accent
      // and the last two shade.
      const double height = 16 + i * 17;
      p.drawRect(QRectF(8 + i * 18, 92 - height, 13, height));
    }
  });
  add("exposure", [](QPainter& p) {
    p.setPen(pen(QColor(0xf2, 0xb1, 0x1d), 7));
    for (int i = 0; i < 8; ++i) {
      // Eight rays 45 degrees apart, each from radius 32 to 44, drawn around a disc of radius 22
      // in the same colour.
      const double angle = i * M_PI / 4;
      const QPointF direction(std::cos(angle), std::sin(angle));
      p.drawLine(QPointF(50, 50) + direction * 32, QPointF(50, 50) + direction * 44);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xb1, 0x1d));
    p.drawEllipse(QPointF(50, 50), 22, 22);
  });
  add("roi_x", fieldOfView(true));
  add("roi_y", fieldOfView(false));
  // Full bandwidth pins the needle at the right end; tracking bandwidth puts it straight up.
  add("full_bandwidth", gauge(1.0));
  add("tracking_bandwidth", gauge(0.5));
}

}  // namespace pictures
