// A settings tab of the settings window: an M by M page with a 3 by 3 grid of setting editors
// (SettingsWidget), filled row by row. Selecting an editor zooms the grid onto it: in 750 ms its
// row and column stretch over the whole page, the other tiles fade out and the editor opens
// (its edit progress runs from 0 to 1); when the editor asks again (apply or cancel) the grid
// zooms back and the editor closes, which is when it writes its value. When the tab's cap gains
// or loses the focus, an open editor is cancelled.
//
// Only editors of the tab in view follow the gaze: the tab says setSettingsActiveTrue() and
// setSettingsActiveFalse() as its cap gains and loses the focus, and after a zoom it activates
// the editors it shows whole. Hook events reach the tab's handleHook in screen coordinates and
// leave through passOnHook in the tab's own coordinates (the editors' parent).
//
// Hidden editors keep their cell (the grid keeps their size) and are never opened; an editor
// outside the first three rows and columns is never zoomed onto. GUI thread only.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

#include "SettingsWidget.h"  // editedWidget() converts the QPointer, which needs the whole class
#include "hakmar/HakmarVocabulary.h"

class QGridLayout;
class QParallelAnimationGroup;
class QPropertyAnimation;

namespace ravix {

class HubCap;

class HubMainTab : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int row1Stretch READ row1Stretch WRITE setRow1Stretch)
  Q_PROPERTY(int row2Stretch READ row2Stretch WRITE setRow2Stretch)
  Q_PROPERTY(int row3Stretch READ row3Stretch WRITE setRow3Stretch)
  Q_PROPERTY(int col1Stretch READ col1Stretch WRITE setCol1Stretch)
  Q_PROPERTY(int col2Stretch READ col2Stretch WRITE setCol2Stretch)
  Q_PROPERTY(int col3Stretch READ col3Stretch WRITE setCol3Stretch)
  Q_PROPERTY(qreal widgetOpacity READ widgetOpacity WRITE setWidgetOpacity)
  Q_PROPERTY(qreal widgetProgress READ widgetProgress WRITE setWidgetProgress)

 public:
  static constexpr int kGridSide = 3;
  static constexpr int kAnimationMs = 750;
  static constexpr int kFullStretch = 100;
  // The grid counts as shown (a selection opens an editor) from this opacity on.
  static constexpr qreal kShownOpacity = 0.95;
  // A cell whose row and column stretch both exceed this is shown whole after a zoom.
  static constexpr int kWholeStretch = 95;

  // `cap` (not owned; may be null) is the tab's cap in the cap strip.
  HubMainTab(QWidget* parent, HubCap* cap);
  ~HubMainTab() override;

  // Appends `editor` to the tab's editors (not owned; the grid's cell is the caller's, addToGrid)
  // and passes it the tab's hook events.
  void addSettingsWidget(SettingsWidget* editor);
  // Puts `editor` into the cell at `row`, `column` of the grid in place of what is there (the
  // stability editor of the gaze-filter mode in force takes its place this way): the editor
  // becomes one of the tab's editors and is shown unless it is hidden by name; the editor it
  // replaces leaves the grid and the tab's editors, is hidden and stops following the gaze.
  void placeSettingsWidget(SettingsWidget* editor, int row, int column);
  // Puts `widget` into the next cell of the grid, row by row; the tab becomes its parent.
  void addToGrid(QWidget* widget);
  // Hides the editors whose object name, or else tool tip, is in `names`, and removes each name
  // used (one occurrence) from `names`.
  void hideNamedWidgets(QStringList& names);

  HubCap* cap() const { return cap_; }
  QGridLayout* grid() const { return grid_; }
  const QList<SettingsWidget*>& settingsWidgets() const { return editors_; }
  QList<QWidget*> hiddenWidgets() const;
  SettingsWidget* editedWidget() const { return edited_; }
  // The shown editor under `pos` (on the screen) while this tab is the current one: the open
  // editor first, which covers the others; null elsewhere.
  const SettingsWidget* editorAt(QPoint pos) const;
  bool isAnimating() const;

  int row1Stretch() const { return stretches_[0]; }
  int row2Stretch() const { return stretches_[1]; }
  int row3Stretch() const { return stretches_[2]; }
  int col1Stretch() const { return stretches_[3]; }
  int col2Stretch() const { return stretches_[4]; }
  int col3Stretch() const { return stretches_[5]; }
  void setRow1Stretch(int stretch) { setStretch(0, stretch); }
  void setRow2Stretch(int stretch) { setStretch(1, stretch); }
  void setRow3Stretch(int stretch) { setStretch(2, stretch); }
  void setCol1Stretch(int stretch) { setStretch(3, stretch); }
  void setCol2Stretch(int stretch) { setStretch(4, stretch); }
  void setCol3Stretch(int stretch) { setStretch(5, stretch); }
  qreal widgetOpacity() const { return widgetOpacity_; }
  qreal widgetProgress() const { return widgetProgress_; }
  // Fade every editor but the edited one (none without an edited editor).
  void setWidgetOpacity(qreal opacity);
  // The edited editor's edit progress.
  void setWidgetProgress(qreal progress);

 signals:
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void setSettingsActiveFalse();
  void setSettingsActiveTrue();

 public slots:
  // `pos` on the screen; passed on in the tab's coordinates.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  // An editor asks to be opened (the grid is shown) or closed (an editor is open).
  void handleEditSettingsWidget(SettingsWidget* editor);
  void handleEndOfAnimation();
  // The cap gained or lost the focus: an open editor is cancelled.
  void on_changeTab();
  void showHiddenWidgets(bool show);

 private:
  struct Cell {
    int row = -1;
    int column = -1;
  };
  // The editor's cell in the first three rows and columns, or none.
  std::optional<Cell> cellOf(const QWidget* widget) const;
  void setStretch(int which, int stretch);
  void animateTo(const std::array<int, 6>& stretches, qreal opacity, qreal progress, bool opening);
  // `pos` on the screen in the tab's coordinates, through the graphics view that shows the tab.
  QPoint fromScreen(QPoint pos) const;
  bool isCurrentTab() const;

  QGridLayout* grid_;  // the tab's layout
  HubCap* cap_;
  QList<SettingsWidget*> editors_;
  QList<QPointer<QWidget>> hidden_;
  bool hiddenShown_ = false;
  QPointer<SettingsWidget> edited_;
  std::array<int, 6> stretches_{kFullStretch, kFullStretch, kFullStretch,
                                kFullStretch, kFullStretch, kFullStretch};
  qreal widgetOpacity_ = 1.0;
  qreal widgetProgress_ = 0.0;
  // One animation per property, in the order of the properties; children of the group.
  std::array<QPropertyAnimation*, 8> animations_{};
  QParallelAnimationGroup* group_;  // child
};

// The settings window's hidden-settings step: `names` (the hidden-settings file's lines) without
// the names the device model never hides (hiddenSettingsForModel) are hidden on `tabs`, in that
// order, each name once. Returns the names no editor took, comments ("#...") left out.
QStringList hideSettingsOnTabs(const QStringList& names, const QString& modelName,
                               const QList<HubMainTab*>& tabs);

}  // namespace ravix
