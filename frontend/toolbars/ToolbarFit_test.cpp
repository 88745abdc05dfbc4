// The buttons of a toolbar shown on a real X screen fit their cells: at every button size the
// settings allow, each button has the size the manager gives it, stands inside its toolbar, and
// overlaps neither a neighbouring button nor its row icon; the toolbar stands inside the screen.
// A row longer than the screen holds at the size asked for gets smaller buttons that fit.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <vector>

#include "EventLoopWaits.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "Toolbar.h"
#include "ToolbarLayoutTest.h"
#include "ToolbarManager.h"
#include "ToolbarRowIcon.h"

namespace ravix {
namespace {

constexpr int kWaitMs = 10000;

// One tab on `edge` whose one row holds `buttons` left-click buttons.
QByteArray longRowLayout(const char* edge, int buttons) {
  QByteArray text = QByteArray("<Toolbar><TAB><HOTSPOT><EDGE>") + edge +
                    "</EDGE><POS_PERCENT>0.3</POS_PERCENT><EDGE_PERCENT>0.4</EDGE_PERCENT>"
                    "</HOTSPOT><ROW><ID>MOUSE</ID>";
  for (int i = 0; i < buttons; ++i) text += "<BUTTON><ID>LEFT_CLICK</ID></BUTTON>";
  return text + "</ROW></TAB></Toolbar>\n";
}

struct Case {
  const char* what;
  int sizeCode;       // Toolbar/widget_size as the manager takes it, 0 smallest .. 4 large
  QByteArray layout;  // empty: the default layout
  bool sizeAsAsked;   // the buttons fit at the size the setting asks for
};

class ToolbarFitTest : public ToolbarLayoutTest {
 protected:
  SilentNotices notices_;
};

// Every shown button and row icon of a toolbar, as rectangles in the toolbar window.
struct Cell {
  QString name;
  QRect rect;
};
std::vector<Cell> cellsOf(const Toolbar& toolbar, const RavixToolbarTab& tab) {
  std::vector<Cell> cells;
  for (RavixToolbarRow* row : tab.getRows()) {
    if (!row->isVisible()) continue;
    if (ToolbarRowIcon* icon = row->getRowIcon(); icon && icon->isVisible()) {
      cells.push_back({QStringLiteral("row icon of ") + row->objectName(),
                       QRect(icon->mapTo(&toolbar, QPoint(0, 0)), icon->size())});
    }
    int index = 0;
    for (RavixWidget* button : row->getWidgets()) {
      ++index;
      if (!button->isVisible()) continue;
      cells.push_back({QStringLiteral("%1 #%2 of %3")
                           .arg(button->objectName())
                           .arg(index)
                           .arg(row->objectName()),
                       QRect(button->mapTo(&toolbar, QPoint(0, 0)), button->size())});
    }
  }
  return cells;
}

TEST_F(ToolbarFitTest, ButtonsFitTheirCellsAtEverySizeTheSettingsAllow) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const Case cases[] = {
      {"default layout, smallest", 0, {}, true},
      {"default layout, very small", 1, {}, true},
      {"default layout, small", 2, {}, true},
      {"default layout, medium", 3, {}, true},
      {"default layout, large", 4, {}, true},
      {"twelve buttons on the left edge, large", 4, longRowLayout("LEFT", 12), false},
      {"twelve buttons on the left edge, smallest", 0, longRowLayout("LEFT", 12), true},
      {"twenty buttons on the top edge, medium", 3, longRowLayout("TOP", 20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a layout of its own, the manager writes and builds the default one.
    if (!c.layout.isEmpty()) useLayout(QStringLiteral("Fit.xml"), c.layout);
    ToolbarManager manager(true, nullptr, notices_, layoutFolder());
    manager.setWidgetSize(c.sizeCode);
    const int asked =
        static_cast<int>(screen.height() * ToolbarManager::kWidgetSizeFactors[c.sizeCode]);
    const int side = manager.buttonSide();
    if (c.sizeAsAsked) {
      EXPECT_EQ(side, asked) << "the buttons fit at the size asked for";
    } else {
      EXPECT_LT(side, asked) << "a row too long for the screen keeps the size asked for";
    }
    ASSERT_FALSE(manager.getToolbars().isEmpty());

    for (Toolbar* toolbar : manager.getToolbars()) {
      toolbar->setAnimation(false);
      toolbar->handleHotSpotHover(toolbar->hotSpot());
      ASSERT_TRUE(processEventsUntil([&] { return toolbar->isVisible(); }, kWaitMs))
          << "waited for " << toolbar->objectName().toStdString() << " to be shown";
      ASSERT_TRUE(processEventsUntil(
          [&] { return toolbar->windowHandle() && toolbar->windowHandle()->isExposed(); }, kWaitMs))
          << "waited for " << toolbar->objectName().toStdString() << " to be on the screen";
      const auto* tab = qobject_cast<const RavixToolbarTab*>(toolbar->link());
      ASSERT_NE(tab, nullptr);

      const QRect window = toolbar->frameGeometry();
      EXPECT_TRUE(screen.contains(window))
          << toolbar->objectName().toStdString() << " stands beyond the screen: " << window.x()
          << "," << window.y() << " " << window.width() << "x" << window.height();
      const std::vector<Cell> cells = cellsOf(*toolbar, *tab);
      ASSERT_FALSE(cells.empty());
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& a = cells[i];
        EXPECT_TRUE(toolbar->rect().contains(a.rect))
            << a.name.toStdString() << " reaches beyond its toolbar";
        if (!a.name.startsWith(QLatin1String("row icon"))) {
          EXPECT_EQ(a.rect.size(), QSize(side, side)) << a.name.toStdString();
        }
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
          const Cell& b = cells[j];
          EXPECT_FALSE(a.rect.intersects(b.rect))
              << a.name.toStdString() << " at " << a.rect.x() << "," << a.rect.y() << " and "
              << b.name.toStdString() << " at " << b.rect.x() << "," << b.rect.y()
              << " overlap; side " << a.rect.width();
        }
      }
      toolbar->animateHide(true);
    }
  }
}

}  // namespace
}  // namespace ravix
