// The pictures of the key-stroke buttons ("kIcon_" + the id in lower case): a symbol where one is
// plain (scissors, undo, a speaker, a star), otherwise the key itself with its name on it.
#include <QPainterPath>
#include <QPolygonF>

#include "PictureSets.h"

namespace pictures {
namespace {

// The cap shared by every single-key picture, 88 by 52 units and centred across the 100-unit
// square that render scales to the picture's side (6 + 88 + 6 = 100).
const QRectF kWideKey(6, 24, 88, 52);

Drawing key(const char* label) {
  // The label is turned into a QString once, when the drawing is made, and captured by value, so
  // the lambda holds no pointer to the caller's characters; keyCap then fits it onto the cap.
  return [text = QString::fromUtf8(label)](QPainter& p) { keyCap(p, kWideKey, text); };
}

// A key cap with an arrow over it pointing `angle` degrees (0 right, 90 up).
Drawing arrowKey(double angle) {
  return [angle](QPainter& p) {
    // A square cap with no label, centred on (50, 50), leaves the whole face free for the arrow.
    keyCap(p, QRectF(14, 14, 72, 72), QString());
    const double radians = angle * M_PI / 180;
    // The sine is negated because screen y grows downward: angle 90 gives direction (0, -1), so
    // the arrow runs from (50, 68) up to (50, 22), 22 units behind and 24 ahead of (50, 46), a
    // little above the cap's middle.
    const QPointF direction(std::cos(radians), -std::sin(radians));
    arrow(p, QPointF(50, 46) - direction * 22, QPointF(50, 46) + direction * 24, kInk, 8);
  };
}

// Two key caps, the modifier over the key.
Drawing chord(const char* modifier, const char* label) {
  return [top = QString::fromUtf8(modifier), bottom = QString::fromUtf8(label)](QPainter& p) {
    // The caps overlap diagonally, the modifier at the top left (4..74 by 4..48) and the key at
    // the bottom right (26..96 by 52..96), with a 4-unit gap between the rows.
    keyCap(p, QRectF(4, 4, 70, 44), top);
    keyCap(p, QRectF(26, 52, 70, 44), bottom);
  };
}

// A page with an arrow to its top or bottom edge.
Drawing documentEdge(bool top) {
  return [top](QPainter& p) {
    page(p, QRectF(22, 6, 56, 88));
    p.setPen(pen(kStop, 6));
    // The kStop line marks the edge being jumped to, 12 units inside the page's top (6 + 12 = 18)
    // or bottom (94 - 12 = 82); the arrow starts in the opposite half and stops 8 units short of
    // that line (26 against 18, 74 against 82).
    const double edge = top ? 18 : 82;
    p.drawLine(QPointF(32, edge), QPointF(68, edge));
    arrow(p, QPointF(50, top ? 76 : 24), QPointF(50, top ? 26 : 74), kAccent, 8);
  };
}

// A row of words with an arrow jumping over one.
Drawing wordJump(bool forward) {
  return [forward](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSteel);
    // Three word blocks 26 wide with 5-unit gaps, at x 6, 37 and 68, so the last one ends at 94.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(6 + i * 31, 62, 26, 16), 4, 4);
    QPainterPath hop;
    hop.moveTo(forward ? 20 : 80, 54);
    // A quadratic curve whose control point at y 6 lifts it over the middle word; swapping the x
    // ends is all it takes to turn the jump round.
    hop.quadTo(50, 6, forward ? 78 : 22, 50);
    p.setPen(pen(kAccent, 7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hop);
    // The head sits just past the curve's end and points down and outward: in arrowHead's degrees
    // (counter-clockwise, 0 to the right) -60 is down-right and 240 is down-left.
    arrowHead(p, QPointF(forward ? 82 : 18, 58), forward ? -60 : 240, 16);
  };
}

// Browser tabs; `sign` is drawn on the front tab ("+", "x", or an arrow).
void tabs(QPainter& p) {
  // The back tab, in kShade, is drawn first so the front tab at x 8..52 covers its left edge; the
  // front tab and the body keep the pen outlinedBox left, since only the brush changes, and the
  // body starting at y 34 covers the tab's lower edge so the two read as one shape.
  outlinedBox(p, QRectF(50, 14, 40, 24), kShade, 5);
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(8, 14, 44, 24), 5, 5);
  p.drawRect(QRectF(8, 34, 84, 54));
}

void scissors(QPainter& p) {
  p.setPen(pen(kInk, 6));
  // Each blade runs from a top corner to a point inside the opposite handle: (66, 70) lies 10
  // units from the ring centre (72, 78), within its radius of 14, so the kPaper-filled rings drawn
  // next hide the blade ends.
  p.drawLine(QPointF(20, 8), QPointF(66, 70));
  p.drawLine(QPointF(80, 8), QPointF(34, 70));
  p.setBrush(kPaper);
  p.setPen(pen(kStop, 6));
  p.drawEllipse(QPointF(28, 78), 14, 14);
  p.drawEllipse(QPointF(72, 78), 14, 14);
}

void curvedArrow(QPainter& p, bool redo) {
  QPainterPath path;
  // Undo and redo are mirror images: every x becomes 100 - x (20/80, 10/90, 60/40, 78/22), and the
  // head angle mirrors as 180 - angle (180 - 220 = -40).
  path.moveTo(redo ? 20 : 80, 80);
  path.cubicTo(QPointF(redo ? 10 : 90, 30), QPointF(redo ? 60 : 40, 20),
               QPointF(redo ? 78 : 22, 38));
  p.setPen(pen(kAccent, 9));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // The head's tip sits 12 units beyond the curve's end, down and outward, so the stroke's round
  // end tucks under the head.
  arrowHead(p, QPointF(redo ? 90 : 10, 50), redo ? -40 : 220, 24);
}

void star(QPainter& p) {
  QPolygonF shape;
  for (int i = 0; i < 10; ++i) {
    // Ten points, a tenth of a turn apart, alternate between outer radius 44 and inner radius 20,
    // starting straight up at pi/2, so the first point is the top tip (50, 10); y is subtracted
    // because screen y points down.
    const double angle = M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? 20 : 44;
    shape << QPointF(50 + std::cos(angle) * r, 54 - std::sin(angle) * r);
  }
  p.setPen(pen(kInk, 4));
  p.setBrush(QColor(0xf2, 0xb1, 0x1d));
  p.drawPolygon(shape);
}

void house(QPainter& p) {
  p.setPen(pen(kInk, 5));
  p.setBrush(kPaper);
  // A single outline for roof and walls, so they share one stroke; the eaves stick out to x 8 and
  // 92 beyond the walls at 20 and 80.
  p.drawPolygon(QPolygonF() << QPointF(50, 8) << QPointF(92, 46) << QPointF(80, 46)
                            << QPointF(80, 90) << QPointF(20, 90) << QPointF(20, 46)
                            << QPointF(8, 46));
  p.setBrush(kAccent);
  // The door is 16 wide, centred (42..58), and stands on the floor line at y 90.
  p.drawRect(QRectF(42, 60, 16, 30));
}

// A speaker with `waves` sound waves, or struck through.
Drawing volume(int waves, const char* sign) {
  return [waves, label = QString::fromUtf8(sign)](QPainter& p) {
    speaker(p, QRectF(6, 22, 46, 56));
    p.setPen(pen(kAccent, 6));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < waves; ++i) {
      // Each wave is a 90-degree arc (-45 to +45, in Qt's sixteenths of a degree) about (42, 50),
      // close to where the speaker's cone ends in its 6..52 box; radii run 16, 30, 44, so
      // volume_up's outermost wave reaches x 86.
      const double r = 16 + i * 14;
      p.drawArc(QRectF(42 - r, 50 - r, r * 2, r * 2), -45 * 16, 90 * 16);
    }
    // No waves means mute, and a kStop cross stands where the waves would be.
    if (waves == 0) {
      p.setPen(pen(kStop, 8));
      p.drawLine(QPointF(62, 36), QPointF(90, 64));
      p.drawLine(QPointF(90, 36), QPointF(62, 64));
    }
    // The sign sits in the top-right corner above the waves; an empty sign, as for mute, adds
    // nothing.
    if (!label.isEmpty()) text(p, QRectF(62, 0, 38, 34), label, 34, kInk);
  };
}

// Media transport: `triangles` pointing forward or back, with a bar at the far end.
Drawing track(bool next) {
  return [next](QPainter& p) {
    p.save();
    // The previous-track picture is the next-track one mirrored about x = 50: translating by 100
    // and then scaling x by -1 maps x to 100 - x, so the bar at 80..90 ends up at 10..20; save and
    // restore keep the flip from reaching later drawing.
    if (!next) {
      p.translate(100, 0);
      p.scale(-1, 1);
    }
    playTriangle(p, QRectF(8, 24, 36, 52), kInk);
    playTriangle(p, QRectF(42, 24, 36, 52), kInk);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(80, 24, 10, 52));
    p.restore();
  };
}

void envelope(QPainter& p) {
  p.setPen(pen(kInk, 5));
  p.setBrush(kPaper);
  p.drawRect(QRectF(8, 22, 84, 58));
  // Drawn as a polyline so the V of the flap, from the top corners down to (50, 56), is stroked
  // but not filled over the body.
  p.drawPolyline(QPolygonF() << QPointF(8, 22) << QPointF(50, 56) << QPointF(92, 22));
}

void screenShot(QPainter& p) {
  monitor(p, QRectF(14, 14, 72, 52));
  p.setPen(pen(kStop, 6));
  // Four corner brackets just outside the monitor's screen, each arm 16 units long and turned
  // inward by the half its corner lies in: (6, 6) gets arms toward (22, 6) and (6, 22), while (94,
  // 74) gets arms toward (78, 74) and (94, 58).
  for (const QPointF corner : {QPointF(6, 6), QPointF(94, 6), QPointF(6, 74), QPointF(94, 74)}) {
    const double dx = corner.x() < 50 ? 16 : -16;
    const double dy = corner.y() < 40 ? 16 : -16;
    p.drawPolyline(QPolygonF() << corner + QPointF(dx, 0) << corner << corner + QPointF(0, dy));
  }
}

void disk(QPainter& p) {
  p.setPen(pen(kInk, 5));
  p.setBrush(kAccent);
  // The body's top-right corner is clipped diagonally from (78, 10) to (90, 22).
  p.drawPolygon(QPolygonF() << QPointF(10, 10) << QPointF(78, 10) << QPointF(90, 22)
                            << QPointF(90, 90) << QPointF(10, 90));
  p.setBrush(kPaper);
  p.drawRect(QRectF(26, 10, 44, 26));
  p.drawRect(QRectF(22, 54, 56, 36));
}

void printer(QPainter& p) {
  p.setPen(pen(kInk, 5));
  p.setBrush(kPaper);
  // The sheet above is drawn before the body and the printed sheet after it, so one seems to go in
  // behind the body and the other, spanning y 58..92 over the body's 34..72, comes out in front.
  p.drawRect(QRectF(26, 8, 48, 30));
  p.setBrush(kSteel);
  p.drawRoundedRect(QRectF(8, 34, 84, 38), 6, 6);
  p.setBrush(kPaper);
  p.drawRect(QRectF(26, 58, 48, 34));
}

void stopSign(QPainter& p) {
  QPolygonF octagon;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees in steps of 45 puts flat edges at the top, bottom and sides, as on
    // a stop sign; the shape is symmetric, so adding rather than subtracting the sine changes
    // nothing.
    const double angle = M_PI / 8 + i * M_PI / 4;
    octagon << QPointF(50 + std::cos(angle) * 44, 50 + std::sin(angle) * 44);
  }
  p.setPen(pen(Qt::white, 5));
  p.setBrush(kStop);
  p.drawPolygon(octagon);
  p.setPen(pen(Qt::white, 10));
  p.drawLine(QPointF(34, 34), QPointF(66, 66));
  p.drawLine(QPointF(66, 34), QPointF(34, 66));
}

void taskManager(QPainter& p) {
  window(p, QRectF(6, 8, 88, 84));
  p.setPen(pen(kGo, 5));
  p.setBrush(Qt::NoBrush);
  // A rising line graph in kGo kept below the window's title bar.
  p.drawPolyline(QPolygonF() << QPointF(14, 76) << QPointF(30, 60) << QPointF(44, 70)
                             << QPointF(60, 36) << QPointF(72, 52) << QPointF(86, 40));
}

}  // namespace

void addKeyStrokePictures(Pictures& out) {
  // Every entry takes the shared button side, and the drawing is moved into it; ids must not
  // repeat, since the program that writes the files reports any name drawn twice.
  const auto add = [&out](const char* id, Drawing drawing) {
    out.push_back({QStringLiteral("kIcon_%1.png").arg(QString::fromLatin1(id)), kButtonSide,
                   std::move(drawing)});
  };
  // With the lens at (40, 40) and radius 28, the handle runs from (61, 61) to about (86, 86),
  // within the square.
  add("find", [](QPainter& p) { magnifier(p, QPointF(40, 40), 28); });
  add("cut", scissors);
  add("select_all", [](QPainter& p) {
    // A dashed kAccent frame over a tinted fill, with four text lines at y 26, 42, 58 and 74.
    p.setPen(QPen(kAccent, 5, Qt::DashLine));
    p.setBrush(QColor(0xdc, 0xeb, 0xfb));
    p.drawRect(QRectF(8, 8, 84, 84));
    p.setPen(pen(kInk, 6));
    for (int line = 0; line < 4; ++line)
      p.drawLine(QPointF(20, 26 + line * 16), QPointF(80, 26 + line * 16));
  });
  add("backspace", [](QPainter& p) {
    p.setPen(pen(kInk, 5));
    p.setBrush(kPaper);
    // A key outline pointed to the left, with a cross inside its square part.
    p.drawPolygon(QPolygonF() << QPointF(6, 50) << QPointF(32, 20) << QPointF(94, 20)
                              << QPointF(94, 80) << QPointF(32, 80));
    p.setPen(pen(kStop, 8));
    p.drawLine(QPointF(48, 36), QPointF(76, 64));
    p.drawLine(QPointF(76, 36), QPointF(48, 64));
  });
  add("delete", key("Del"));
  add("shift_delete", chord("Shift", "Del"));
  add("next_word", wordJump(true));
  add("previous_word", wordJump(false));
  add("document_home", documentEdge(true));
  add("document_end", documentEdge(false));
  add("page_up", key("PgUp"));
  add("page_down", key("PgDn"));
  add("home", key("Home"));
  add("end", key("End"));
  add("refresh", [](QPainter& p) { turnArrow(p, QPointF(50, 52), 36); });
  add("fullscreen", [](QPainter& p) {
    // The four arrows start near the centre and run out to the corners, with the default colour
    // and width.
    arrow(p, QPointF(38, 38), QPointF(8, 8));
    arrow(p, QPointF(62, 38), QPointF(92, 8));
    arrow(p, QPointF(38, 62), QPointF(8, 92));
    arrow(p, QPointF(62, 62), QPointF(92, 92));
  });
  add("next_tab", [](QPainter& p) {
    tabs(p);
    // The next and previous tab arrows are mirror images of each other about x = 50.
    arrow(p, QPointF(24, 62), QPointF(78, 62), kAccent, 8);
  });
  add("previous_tab", [](QPainter& p) {
    tabs(p);
    arrow(p, QPointF(76, 62), QPointF(22, 62), kAccent, 8);
  });
  add("new_tab", [](QPainter& p) {
    tabs(p);
    p.setPen(pen(kGo, 9));
    // The plus is centred at (50, 62), on the body under the tabs.
    p.drawLine(QPointF(34, 62), QPointF(66, 62));
    p.drawLine(QPointF(50, 46), QPointF(50, 78));
  });
  add("close_tab", [](QPainter& p) {
    tabs(p);
    p.setPen(pen(kStop, 9));
    p.drawLine(QPointF(38, 48), QPointF(62, 76));
    p.drawLine(QPointF(62, 48), QPointF(38, 76));
  });
  add("forward", [](QPainter& p) {
    p.setPen(pen(Qt::white, 6));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    // Forward and back share the circle and differ only in the arrow's direction.
    arrow(p, QPointF(24, 50), QPointF(78, 50), Qt::white, 11);
  });
  add("back", [](QPainter& p) {
    p.setPen(pen(Qt::white, 6));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    arrow(p, QPointF(76, 50), QPointF(22, 50), Qt::white, 11);
  });
  add("undo", [](QPainter& p) { curvedArrow(p, false); });
  add("redo", [](QPainter& p) { curvedArrow(p, true); });
  add("browser_stop", stopSign);
  add("search", [](QPainter& p) {
    // A large globe at the top left with a small magnifier overlapping its lower right.
    globe(p, QPointF(40, 40), 32);
    magnifier(p, QPointF(62, 62), 16);
  });
  add("bookmarks", star);
  add("browser_home", house);
  add("volume_mute", volume(0, ""));
  add("volume_down", volume(1, "\u2212"));
  add("volume_up", volume(3, "+"));
  add("next_track", track(true));
  add("previous_track", track(false));
  add("stop_media", [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(20, 20, 60, 60), 6, 6);
  });
  add("play_pause_media", [](QPainter& p) {
    playTriangle(p, QRectF(6, 22, 44, 56), kInk);
    pauseBars(p, QRectF(58, 22, 36, 56));
  });
  add("launch_email", envelope);
  add("screen_shot", screenShot);
  add("save", disk);
  add("print", printer);
  // Longer labels such as these rely on text shrinking the font until the label fits the cap.
  add("enter", key("Enter \u21b5"));
  add("tab", key("Tab \u21e5"));
  // The space bar is wider and flatter than kWideKey, 96 by 40.
  add("spacebar", [](QPainter& p) { keyCap(p, QRectF(2, 32, 96, 40), QStringLiteral("Space")); });
  add("task_manager", taskManager);
  // Angles follow arrowKey: 90 up, -90 down, 180 left, 0 right.
  add("up", arrowKey(90));
  add("down", arrowKey(-90));
  add("left", arrowKey(180));
  add("right", arrowKey(0));
}

}  // namespace pictures
