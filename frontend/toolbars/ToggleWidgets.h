// The on/off toolbar buttons. The mark shows whether the mode is on; a selection flips it and
// says so with stateChanged(bool), which each kind relays to the toolbar manager. The scrolling
// toggles instead switch the gaze scrolling overlay directly and follow its scroll mode.
// GUI thread only.
#pragma once

#include <QPointer>

#include "RavixWidget.h"
#include "ScrollOverlayControl.h"

namespace ravix {

class RavixToggleWidget : public RavixWidget {
  Q_OBJECT
 public:
  RavixToggleWidget(const QString& iconPath, QWidget* parent);
  // Flips the mark (a mark younger than 250 ms survives a flip off) and emits stateChanged with
  // the mark as it then is.
  void select() override;
 signals:
  void stateChanged(bool on);
};

// Keeps the toolbar on screen: stateChanged to the manager's slot setLock(bool).
class RavixLockToolbarWidget : public RavixToggleWidget {
  Q_OBJECT
 public:
  RavixLockToolbarWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
};

// Help mode: while on, selecting any other button shows its help instead of running it. Turning
// it off closes an open help popup itself (no key is sent to the focused program).
class RavixHelpWidget : public RavixToggleWidget {
  Q_OBJECT
 public:
  RavixHelpWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
 signals:
  void performKeyStrokes(QString keys);
 public slots:
  void setHelpMode(bool in);

 protected:
  bool answersInHelpMode() const override { return true; }
};

// Holds the Ctrl key down while on: stateChanged to the manager's doCtrl(bool); the manager's
// finishedKeyboardMacro() clears it. A Ctrl toggle built while Ctrl is held (the toolbars were
// rebuilt) starts marked, so the user can still release it.
class RavixCtrlWidget : public RavixToggleWidget {
  Q_OBJECT
 public:
  RavixCtrlWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 public slots:
  void clearMark() override;
};

// Holds the Shift key down while on: stateChanged to the manager's doShift(bool). Built while
// Shift is held, it starts marked.
class RavixShiftWidget : public RavixToggleWidget {
  Q_OBJECT
 public:
  RavixShiftWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
};

// The three gaze scrolling toggles. Each flips its mark and switches its directions at the
// overlay; the marks of every copy follow the overlay's scroll mode.
class RavixScrollToggle : public RavixToggleWidget {
  Q_OBJECT
 public:
  // The overlay is not owned; without one a selection only flips the mark.
  void setScrollOverlay(ScrollOverlayControl* overlay);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 public slots:
  void updateMark();

 protected:
  RavixScrollToggle(const QString& iconPath, QWidget* parent);
  virtual void switchOverlay(ScrollOverlayControl& overlay, bool on) = 0;
  virtual bool markedInMode(int mode) const = 0;

 private:
  QPointer<ScrollOverlayControl> overlay_;
};

class RavixScrollWidget : public RavixScrollToggle {
  Q_OBJECT
 public:
  RavixScrollWidget(const QString& iconPath, QWidget* parent);

 protected:
  void switchOverlay(ScrollOverlayControl& overlay, bool on) override;
  bool markedInMode(int mode) const override;
};

class RavixHScrollWidget : public RavixScrollToggle {
  Q_OBJECT
 public:
  RavixHScrollWidget(const QString& iconPath, QWidget* parent);

 protected:
  void switchOverlay(ScrollOverlayControl& overlay, bool on) override;
  bool markedInMode(int mode) const override;
};

class RavixAllScrollWidget : public RavixScrollToggle {
  Q_OBJECT
 public:
  RavixAllScrollWidget(const QString& iconPath, QWidget* parent);

 protected:
  void switchOverlay(ScrollOverlayControl& overlay, bool on) override;
  bool markedInMode(int mode) const override;
};

// Hides the cursor while on: stateChanged to the manager's doHideCursor(bool).
class RavixToggleHideCursor : public RavixToggleWidget {
  Q_OBJECT
 public:
  RavixToggleHideCursor(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
};

// A key that clicks while on (Enter for the layout id): doSetVKey(bool, VKeyCode) to the
// manager's signal of that name.
class RavixToggleVKeyClick : public RavixToggleWidget {
  Q_OBJECT
 public:
  RavixToggleVKeyClick(VKeyCode key, const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
  VKeyCode key() const { return key_; }
 signals:
  void doSetVKey(bool enabled, VKeyCode key);

 private:
  VKeyCode key_;
};

}  // namespace ravix
