// The base of every button the user operates by gaze: it turns hook events (gaze position, dwell
// or blink progress, action) and ordinary mouse input into the hovered, marked and selected
// states, and calls the virtual select() that each kind of button fills with its own action.
//
// How a selection comes about (positions are global; progress codes are the hook library's,
// plus -300 for a mouse click on the button):
//   - an event inside the button without an action, or a gesture's start (-100), hovers it;
//   - a gesture that began on this button (an event with an action and progress -100 arms it)
//     selects it when it completes; its end (-200) disarms it and selects it only when the
//     gesture had not already selected it;
//   - a mouse click always selects;
//   - with dwell enabled, a hover held for 1600 ms selects once, and again only after the gaze
//     has left and come back;
//   - in help mode a selection, by gesture, click or dwell, shows the help and runs nothing;
//   - leaving, a -999 event, and hiding the button return it to idle; hiding also disarms it.
// GUI thread only.
#pragma once

#include <QBitmap>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "ButtonSettings.h"
#include "hakmar/HakmarVocabulary.h"

class QStateMachine;
class QTimer;

namespace ravix {

class RavixWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal hoverPercent READ hoverPercent WRITE setHoverPercent)

 public:
  // Loads the icon from `iconPath` (creators pass the full name, normally "./images/..."), a
  // relative name from the program's folder; a missing image draws nothing and the button still
  // works. The frame pictures come from the images folder beside the program.
  RavixWidget(const QString& iconPath, QWidget* parent);
  ~RavixWidget() override;

  // Stores `manager` (not owned; it outlives the button) and connects its hook events
  // (passOnHook, direct), its doReadSettings and, with hide on click, gotSelected to its
  // startDelayHideTimer.
  virtual void connectToToolbar(QObject* manager);
  // The button's action. The base only logs.
  virtual void select();

  // Where the button reads its profile settings (not owned; null means the defaults). Takes
  // effect at the next readSettings().
  void setSettingsSource(const ButtonSettingsSource* source) { settingsSource_ = source; }

  qreal hoverPercent() const { return hoverPercent_; }
  void setHoverPercent(qreal percent);

  void setIcon(const QString& path);
  void setIcon(std::unique_ptr<QPixmap> icon);
  void setIconPath(const QString& path) { iconPath_ = path; }
  QString getIconPath() const { return iconPath_; }
  void setId(const QString& id) { id_ = id; }
  QString getId() const { return id_; }
  void setHelpPage(const QString& page) { helpPage_ = page; }
  QString helpPage() const { return helpPage_; }
  bool isMarked() const { return marked_; }
  // The mark was turned on less than 250 ms ago: a clear leaves it.
  bool isMarkYoung() const { return markedTimerActive_; }
  bool isSubIconOn() const { return subIconOn_; }
  bool isHovered() const { return hovered_; }
  bool isArmed() const { return armed_; }
  bool isButtonEnabled() const { return enabled_; }
  bool needsEyeTracker() const { return needsEyeTracker_; }
  bool dwellEnabled() const { return enableDwell_; }
  // The hover machine runs (it starts on the event loop's next pass after dwell is enabled).
  bool dwellRunning() const;

  // Wraps the WhatsThis text in the help table with the tool tip and icon, once.
  void buildHelpText();

 signals:
  void clicked();
  void hoverOn();
  void hoverOff();
  void enqueueAction(int queueIndex, Hakmar_Action action, bool flush = true);
  void setPrimaryAction(Hakmar_Action action);
  void setPrimaryActions(Hakmar_Action first, Hakmar_Action second);
  void restorePrimaryAction();
  void startMarkedTimer();
  void startHoveredTimer();
  void gotSelected();

 public slots:
  virtual void on_clicked();
  void setWhatsThis(const QString& str);
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void turnMarkOn();
  void turnSubIconOn(bool iconOn);
  // `subIcon` stays the caller's; it must outlive the button or be replaced first.
  void setSubIcon(QPixmap* subIcon);
  virtual void clearMark();
  void handleMarkedTimerTimeout();
  virtual void readSettings();
  // The button's own enabled flag: a disabled button reacts to nothing and draws faded.
  void setEnabled(bool enabled);
  void setBorderless(bool isBorderless);
  void handleHoveredTimerTimeout();

 protected:
  // True for the help-mode button, which is selected in help mode instead of showing its help.
  virtual bool answersInHelpMode() const { return false; }
  // Called by clearMark() after the mark was cleared; trigger buttons restart their delay.
  virtual void afterMarkCleared() {}
  // Text drawn over the icon, for a button whose picture does not tell it from its neighbours
  // (a custom key shows its keys); empty for the others.
  virtual QString caption() const { return {}; }
  void setNeedsEyeTracker(bool needs) { needsEyeTracker_ = needs; }
  QObject* manager() const { return manager_; }
  const ButtonSettingsSource* settingsSource() const { return settingsSource_; }
  void setMarked(bool marked);

  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void init();
  void buildStateMachine();
  // `byGaze`: the event is the gaze's (the toolbar judged where its gesture rests), which
  // selects without the pointer over the button: without the movement lock the pointer follows
  // the gaze itself, not the dwell's point, and may stand on the neighbour.
  void on_positionProgressAction(QPoint pos, qreal progress, Hakmar_Action action,
                                 bool byGaze = false);
  void hover();
  void selectOrShowHelp(QPoint local, QPoint global, bool byGaze);
  void showHelp(QPoint local, QPoint global);
  void returnToIdle();
  void applyHideOnClick();

  QString iconPath_;
  QString id_;
  QString helpPage_;
  bool marked_ = false;
  bool needsEyeTracker_ = false;
  bool subIconOn_ = false;
  QPixmap* subIcon_ = nullptr;
  QTimer* hoveredTimer_ = nullptr;  // child of this widget
  bool hideOnClick_ = true;
  QObject* manager_ = nullptr;
  const ButtonSettingsSource* settingsSource_ = nullptr;
  bool enableDwell_ = false;
  bool hovered_ = false;
  bool dwellFired_ = false;
  bool enabled_ = true;
  bool armed_ = false;
  // The gesture that armed the button has already selected it.
  bool selectedThisGesture_ = false;
  QPixmap bevelShadow_;
  QPixmap basicShape_;
  QPixmap whiteStroke_;
  QPixmap greenStroke_;
  QPixmap redStroke_;
  std::unique_ptr<QPixmap> icon_;
  QPixmap progressOverlay_;
  QBitmap shapeMask_;
  qreal hoverPercent_ = 0.0;
  QStateMachine* hoverMachine_ = nullptr;  // child of this widget
  QTimer* markedTimer_ = nullptr;          // child of this widget
  bool markedTimerActive_ = false;
  bool borderless_ = false;
};

}  // namespace ravix
