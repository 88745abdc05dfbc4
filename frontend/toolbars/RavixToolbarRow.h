// A toolbar row: a framed strip of buttons led by its row icon. It can be folded (hidden, its
// icon then waits in the tab's icon column) and can be tied to foreground programs: a row with
// program names is defined, that is belongs on screen, only while one of them is in the
// foreground, and a row never shows while an excluded program is. GUI thread only.
#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QList>
#include <QSet>
#include <QString>

namespace ravix {

class RavixWidget;
class ToolbarRowIcon;

class RavixToolbarRow : public QFrame {
  Q_OBJECT

 public:
  explicit RavixToolbarRow(QWidget* parent = nullptr);
  ~RavixToolbarRow() override;

  // Takes the icon (the row becomes its parent) and deletes the one it replaces. The row's
  // active-window flag passes to the new icon. Null removes the icon.
  void setRowIcon(ToolbarRowIcon* icon);
  ToolbarRowIcon* getRowIcon() const { return rowIcon_; }
  void setCollapsible(bool collapsible) { collapsible_ = collapsible; }
  bool isCollapsible() const { return collapsible_; }
  // Stores the flag and shows or hides the foreground program's sub-icon on the row icon (when
  // the row has none yet, the icon set later takes the flag).
  void setActiveWindow(bool activeWindow);
  bool isActiveWindowRow() const { return activeWindow_; }
  // Takes the buttons (the row becomes their parent) and lays out the row icon, when there is
  // one, then the buttons in order, then a stretch. Called once.
  void setWidgets(const QList<RavixWidget*>& widgets);
  const QList<RavixWidget*>& getWidgets() const { return widgets_; }
  // Program names are stored as normalizedProgramName gives them.
  void addProcessName(const QString& name);
  void addExcludedProcessName(const QString& name);
  const QSet<QString>& getProcessNames() const { return includedPrograms_; }
  const QSet<QString>& getExcludedProcessNames() const { return excludedPrograms_; }
  // Folding hides a collapsible row; unfolding shows a folded row, collapsible or not.
  void setFolded(bool fold);
  bool isFolded() const { return folded_; }
  bool isDefined() const { return defined_; }
  QBoxLayout* rowLayout() const { return layout_; }
  // The profile's `Toolbar/help` level, read by the manager: below 2, rows tied to other
  // programs stay defined while this front end itself is in the foreground.
  void setToolbarHelpLevel(int level) { toolbarHelpLevel_ = level; }

 signals:
  void rowDefineChange(bool defined);

 public slots:
  // The foreground program changed to `name` (any case, with or without ".exe").
  void handleProcessChange(const QString& name, bool unused = false);

 private:
  ToolbarRowIcon* rowIcon_ = nullptr;  // child of this row
  QBoxLayout* layout_ = nullptr;       // this row's layout
  QList<RavixWidget*> widgets_;        // children of this row once laid out
  bool collapsible_ = true;
  bool activeWindow_ = false;
  QSet<QString> includedPrograms_;
  QSet<QString> excludedPrograms_;
  bool folded_ = false;
  bool defined_ = true;
  int toolbarHelpLevel_ = 0;
};

}  // namespace ravix
