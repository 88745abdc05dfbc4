// Rows and their foreground-program rule (names with and without ".exe", in any case), folding,
// and the row icon: replaced without a double delete, the active-window flag set before the icon
// existed, and the sign it shows under a resting gaze.
#include "RavixToolbarRow.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSignalSpy>

#include "RavixToolbarTab.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarRowIcon.h"

namespace ravix {
namespace {

class RavixToolbarRowTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureTestApplication(); }
};

TEST_F(RavixToolbarRowTest, ARowIsDefinedForTheForegroundProgramsItsLayoutNames) {
  const struct {
    const char* what;
    QStringList included;
    QStringList excluded;
    int helpLevel;
    const char* foreground;
    bool defined;
  } cases[] = {
      {"no names: every program", {}, {}, 0, "gedit", true},
      {"only excluded: another program", {}, {"explorer.exe"}, 0, "gedit", true},
      {"only excluded: that program", {}, {"explorer.exe"}, 0, "explorer", false},
      {"included, written with .exe", {"Notepad.exe"}, {}, 0, "notepad", true},
      {"included, foreground with .exe", {"notepad"}, {}, 0, "NOTEPAD.EXE", true},
      {"included: another program", {"notepad.exe"}, {}, 0, "gedit", false},
      {"included: this front end, help below 2", {"notepad.exe"}, {}, 1, "Ravix", true},
      {"included: this front end, help 2", {"notepad.exe"}, {}, 2, "Ravix", false},
      {"excluded wins over included", {"gedit"}, {"gedit.exe"}, 0, "gedit", false},
      {"no foreground program", {"gedit"}, {}, 0, "", false},
  };
  for (const auto& c : cases) {
    RavixToolbarRow row;
    row.setToolbarHelpLevel(c.helpLevel);
    for (const QString& name : c.included) row.addProcessName(name);
    for (const QString& name : c.excluded) row.addExcludedProcessName(name);
    row.handleProcessChange(QLatin1String(c.foreground));
    EXPECT_EQ(row.isDefined(), c.defined) << c.what;
  }
}

TEST_F(RavixToolbarRowTest, ARowSaysWhenItComesAndGoesWithTheForegroundProgram) {
  RavixToolbarRow row;
  row.addProcessName(QStringLiteral("gedit.exe"));
  QSignalSpy spy(&row, &RavixToolbarRow::rowDefineChange);
  for (const char* program : {"gedit", "gedit", "xterm", "xterm", "Gedit.exe"}) {
    row.handleProcessChange(QLatin1String(program));
  }
  // A new row starts defined, so "gedit" changes nothing; only changes are reported.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_FALSE(spy.at(0).at(0).toBool());
  EXPECT_TRUE(spy.at(1).at(0).toBool());
}

TEST_F(RavixToolbarRowTest, OnlyACollapsibleRowFoldsButAnyFoldedRowUnfolds) {
  RavixToolbarRow row;
  row.setCollapsible(false);
  row.setFolded(true);
  EXPECT_FALSE(row.isFolded());
  row.setCollapsible(true);
  row.setFolded(true);
  EXPECT_TRUE(row.isFolded());
  row.setCollapsible(false);
  row.setFolded(false);
  EXPECT_FALSE(row.isFolded());
}

TEST_F(RavixToolbarRowTest, AReplacedRowIconIsDeletedOnceAndTheNewOneTakesTheActiveFlag) {
  int deletions = 0;
  {
    RavixToolbarRow row;
    row.setActiveWindow(true);  // before any icon, as a layout may put it
    auto* first = new ToolbarRowIcon(QPixmap());
    QObject::connect(first, &QObject::destroyed, [&] { ++deletions; });
    row.setRowIcon(first);
    EXPECT_TRUE(first->isSubIconOn());
    auto* second = new ToolbarRowIcon(QPixmap());
    QObject::connect(second, &QObject::destroyed, [&] { ++deletions; });
    row.setRowIcon(second);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(second->isSubIconOn());
    row.setWidgets({});
    EXPECT_EQ(row.rowLayout()->indexOf(second), 0);
  }
  EXPECT_EQ(deletions, 2) << "the row deletes its icon once";
}

TEST_F(RavixToolbarRowTest, ARowWithoutAnIconLaysOutItsButtonsAlone) {
  RavixToolbarRow row;
  row.setActiveWindow(true);
  row.setWidgets({});
  EXPECT_EQ(row.getRowIcon(), nullptr);
  EXPECT_EQ(row.rowLayout()->count(), 1) << "only the stretch";
}

TEST_F(RavixToolbarRowTest, ATabTurnsItsRowsAcrossItsOrientation) {
  RavixToolbarTab tab;
  auto* row = new RavixToolbarRow;
  row->setWidgets({});
  tab.setRows({row});
  tab.setOrientation(QBoxLayout::TopToBottom);
  EXPECT_EQ(row->rowLayout()->direction(), QBoxLayout::LeftToRight);
  EXPECT_EQ(tab.rowIconLayout()->direction(), QBoxLayout::LeftToRight);
  tab.setOrientation(QBoxLayout::RightToLeft);
  EXPECT_EQ(row->rowLayout()->direction(), QBoxLayout::TopToBottom);
  EXPECT_EQ(row->parentWidget(), &tab);
}

// A gaze resting on a row icon shows what a dwell there will do: a minus on a shown row (it folds
// away), a plus on a folded one (it comes back). The sign stands in the icon's lower right
// quarter; both have a white horizontal stroke, only the plus a vertical one across it.
TEST_F(RavixToolbarRowTest, TheSignUnderARestingGazeSaysWhetherADwellFoldsOrUnfolds) {
  constexpr int kSide = 200;
  const QPoint horizontalStroke(155, 155);  // the middle of the 50 x 50 sign at (130, 130)
  const QPoint verticalStroke(155, 146);    // above the horizontal stroke, within the sign
  const auto isWhite = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
  for (const bool folded : {false, true}) {
    ToolbarRowIcon icon{QPixmap()};  // no row picture under the sign
    icon.resize(kSide, kSide);
    icon.setOpacity(folded ? 0.5 : 1.0);  // as the manager shows a folded row's icon
    icon.handleHoverTimer();              // the gaze has rested on it
    QImage shot(icon.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    icon.render(&shot);
    const char* row = folded ? "a folded row" : "a shown row";
    EXPECT_TRUE(isWhite(shot.pixelColor(horizontalStroke)))
        << row << ": no sign under the resting gaze";
    EXPECT_EQ(isWhite(shot.pixelColor(verticalStroke)), folded)
        << row << " shows " << (folded ? "a minus" : "a plus")
        << ", which says a dwell would do the opposite of what it does";
  }
}

}  // namespace
}  // namespace ravix
