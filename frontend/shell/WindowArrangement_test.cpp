// The resize buttons' regions: each alignment on a desktop, a desktop not at (0, 0), and the
// panel kept clear.
#include "WindowArrangement.h"

#include <gtest/gtest.h>

#include <QDebug>

namespace ravix {
namespace {

// Renders a QRect through QDebug into a string, so a failing case prints the frame it got.
std::string text(const QRect& r) {
  QString s;
  QDebug(&s) << r;
  return s.toStdString();
}

// These add up to 0x1f and 0xe0, the exact masks arrangeWindow checks before any single flag.
constexpr Qt::Alignment kAllHorizontal =
    Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify | Qt::AlignAbsolute;
constexpr Qt::Alignment kAllVertical = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;

TEST(WindowArrangementTest, EachAlignmentGivesItsRegionOfTheDesktop) {
  const QRect desktop(0, 0, 1280, 1024);      // right 1279, bottom 1023
  const QRect second(-1024, 200, 1024, 768);  // a screen left of the primary
  // The current frame: only the wide, tall and no-flag cases keep any of it.
  const QRect window(100, 120, 400, 300);
  const struct {
    const char* name;
    QRect desktop;
    Qt::Alignment alignment;
    QRect expected;
    const char* label;
  } cases[] = {
      {"left", desktop, Qt::AlignLeft, QRect(QPoint(0, 0), QPoint(639, 1023)), "  Align Left"},
      {"right", desktop, Qt::AlignRight, QRect(QPoint(639, 0), QPoint(1279, 1023)),
       "  Align Right"},
      {"h-centre", desktop, Qt::AlignHCenter, QRect(216, 0, 844, 1024), "  Align HCenter"},
      {"top", desktop, Qt::AlignTop, QRect(QPoint(0, 0), QPoint(1279, 511)), "  Align Top"},
      {"bottom", desktop, Qt::AlignBottom, QRect(QPoint(0, 511), QPoint(1279, 1023)),
       "  Align Bottom"},
      {"v-centre", desktop, Qt::AlignVCenter, QRect(0, 173, 1280, 675), "  Align VCenter"},
      {"centre", desktop, Qt::AlignCenter, QRect(216, 173, 844, 675), "  Align Center"},
      {"wide keeps the window's rows", desktop, kAllHorizontal, QRect(0, 120, 1280, 300),
       "  Align Wide"},
      {"tall keeps the window's columns", desktop, kAllVertical, QRect(100, 0, 400, 1024),
       "  Align Tall"},
      {"left plus top is the top half at full width", desktop, Qt::AlignLeft | Qt::AlignTop,
       QRect(QPoint(0, 0), QPoint(1279, 511)), "  Align Left\n  Align Top"},
      {"only the first horizontal flag applies", desktop, Qt::AlignLeft | Qt::AlignRight,
       QRect(QPoint(0, 0), QPoint(639, 1023)), "  Align Left"},
      {"no flag leaves the window", desktop, Qt::AlignJustify, window, ""},
      // (-1024 + -1) / 2 truncates towards zero: -512.
      {"left half of a screen at a negative origin", second, Qt::AlignLeft,
       QRect(QPoint(-1024, 200), QPoint(-512, 967)), "  Align Left"},
      {"centre of a screen at a negative origin", second, Qt::AlignCenter,
       QRect(-849, 329, 675, 506), "  Align Center"},
  };
  // Each case runs with a null panel, so nothing is cut and the expectations are the bare regions:
  // h-centre's 216 is trunc(639 - 0.33 * 1280) and 844 is trunc(0.66 * 1280); the left and right
  // halves both include column 639.
  for (const auto& c : cases) {
    const WindowArrangement result = arrangeWindow(c.desktop, window, QRect(), c.alignment);
    EXPECT_EQ(result.frame, c.expected) << c.name << ": got " << text(result.frame);
    EXPECT_EQ(result.logLabel.toStdString(), c.label) << c.name;
  }
}

// A bottom bar 984..1023 centres at row 1003, below the bottom half's centre 767, so the frame's
// bottom moves to row 984; a left column 0..47 is taller than wide, so the left and right rule
// applies and the frame's left moves to column 47.
TEST(WindowArrangementTest, TheFrameIsCutBackToThePanelsEdge) {
  const QRect desktop(0, 0, 1280, 1024);
  const QRect window(100, 120, 400, 300);
  const struct {
    const char* name;
    QRect panel;
    Qt::Alignment alignment;
    QRect expected;
  } cases[] = {
      {"bottom half ends at a bottom panel's top row", QRect(0, 984, 1280, 40), Qt::AlignBottom,
       QRect(QPoint(0, 511), QPoint(1279, 984))},
      {"top half starts at a top panel's bottom row", QRect(0, 0, 1280, 30), Qt::AlignTop,
       QRect(QPoint(0, 29), QPoint(1279, 511))},
      {"left half starts at a left panel's right column", QRect(0, 0, 48, 1024), Qt::AlignLeft,
       QRect(QPoint(47, 0), QPoint(639, 1023))},
      {"right half ends at a right panel's left column", QRect(1232, 0, 48, 1024), Qt::AlignRight,
       QRect(QPoint(639, 0), QPoint(1232, 1023))},
      {"a frame clear of the panel stays", QRect(0, 984, 1280, 40), Qt::AlignTop,
       QRect(QPoint(0, 0), QPoint(1279, 511))},
  };
  // Desktop and window stay fixed; only panel and alignment vary. In the clear case the top half
  // ends at row 511, above the panel's first row 984, so the frames do not intersect.
  for (const auto& c : cases) {
    const QRect frame = arrangeWindow(desktop, window, c.panel, c.alignment).frame;
    EXPECT_EQ(frame, c.expected) << c.name << ": got " << text(frame);
  }
}

}  // namespace
}  // namespace ravix
