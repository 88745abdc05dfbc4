// The editor of one setting in the settings window. Closed, it is a tile of the window's grid
// that shows the setting's title, icon and current value; selected (by dwell, blink or mouse),
// its owner opens it over the grid, and it shows a wheel of the setting's options (five rows, the
// current option in the middle), step arrows, an apply and a cancel button. The gaze scrolls the
// wheel by looking above or below its middle; the editor closes with apply (the chosen option is
// written) or cancel (the option in effect is kept).
//
// Value model: the stored value of the INI key is an option text, or, with a unit suffix such as
// " s", the number in front of the suffix. A stored value selects the first option whose text
// equals it or whose number has the same value (SettingOptions.h): "1.0" selects "1 s". A stored
// value that matches no option leaves the editor as it was. The current index never leaves the
// option list: arrows clamp, rows outside the list are neither drawn nor hit, spins stop at the
// ends, and an empty list reads and writes nothing.
//
// Writing: only when the editor closes (the owner lowers the edit progress below 1) with an
// option other than the one in effect; then the current profile's file gets the value and the
// rules of SettingEditWrites.h, is written to disk, and settingChanged() is emitted. Closing with
// the option in effect writes nothing and emits nothing. The blink times that the rules derive
// are kept within the ranges given by setBlinkTimeRanges (the table of defaults' ranges until
// then).
//
// Preferences (readSettings, current profile): `Hub/settings_dial_speed` (1 .. 10, else 2.5,
// written back), `Hub/settings_dial_delay` (0 .. 5 seconds or -1 for no delay, else -1, written
// back), `Hub/spinnable_dial` and `Hub/show_arrows` (written back when missing).
//
// Input: handleHook takes the Hub's hook events with the position in the coordinates of the
// editor's parent; the mouse gives the same input through the Qt event handlers. Layout, input
// and drawing: SettingsWidgetGeometry.h, SettingsWidgetInput.cpp, SettingsWidgetPainting.cpp.
// Pictures are read from "./images/" beside the program; a missing one draws nothing.
//
// The derived editors (click method, scroll speed) replace writeValue and updateValue and
// fill the option list themselves through the protected members.
//
// Ownership: owns its timers, lock animation, pictures and font metrics; cleanUp() frees them
// before the owner destroys the editor. Threads: GUI thread only.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <utility>

#include "SettingEditWrites.h"
#include "SettingsWidgetGeometry.h"
#include "hakmar/HakmarVocabulary.h"

class QEnterEvent;
class QEvent;
class QFontMetrics;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QPixmap;
class QPropertyAnimation;
class QTimer;
class QTimerEvent;

namespace ravix {

struct SettingsWidgetPictures;

class SettingsWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal lockPercent READ lockPercent WRITE setLockPercent)

 public:
  // `options` in display order; `currentIndex` is the option in effect and `defaultIndex` the
  // default one (an index outside a non-empty list is taken to its nearer end). `title` is the
  // setting's name ("blink normal time"), `iniKey` its key ("Blink/blink_normal_time"),
  // `unitSuffix` the unit behind the numbers (" s") or empty for plain texts. For
  // `Toolbar/xmlName` the options are layout file names, shown by their display names.
  SettingsWidget(QWidget* parent, QStringList options, int currentIndex, int defaultIndex,
                 QString title, QString iniKey, QString unitSuffix);
  ~SettingsWidget() override;

  // Called by the owner while it animates the editor open (0 to 1) and closed (1 to 0); writes
  // the value when the editor closes (see above).
  virtual void setEditProgress(double progress);

  // The icon: `path` as callers give it ("./images/" plus a file name, found beside the
  // program). A missing file draws nothing.
  void setIcon(QString path);
  QString getIconPath() const { return iconPath_; }
  // The name painted at the top of the tile: the tool tip, or `heading` for an editor that has
  // none (the two are the translated setting name).
  void setHeading(QString heading) { heading_ = std::move(heading); }
  QString heading() const { return heading_.isEmpty() ? toolTip() : heading_; }
  // The help pages' anchor: the title in capitals with "_" for blanks.
  QString getDocText() const { return anchorName_; }
  void setTileOpacity(qreal opacity);

  qreal lockPercent() const { return lockPercent_; }
  void setLockPercent(qreal percent);

  // The hook library's ranges of the three blink times, kept by the writing rules.
  void setBlinkTimeRanges(const BlinkTimeRanges& ranges) { blinkTimeRanges_ = ranges; }
  const BlinkTimeRanges& blinkTimeRanges() const { return blinkTimeRanges_; }

  // Frees the timers, the lock animation, the pictures and the font metrics (the Hub calls it
  // for every editor before destroying them). Input and painting do nothing afterwards.
  void cleanUp();

  // Clamps x to lo .. hi and maps it linearly onto outLo .. outHi (outLo when lo equals hi).
  static double mapToRange(const double& lo, double x, const double& hi, const double& outLo,
                           const double& outHi);

  // Forgets the state shared by all editors (the height bonus, the display table, the header
  // texts), for a new pass of the restart loop.
  static void resetSharedState();

  // State, for the owner and tests.
  const QStringList& options() const { return options_; }
  const QStringList& layoutFileNames() const { return layoutFileNames_; }
  int currentIndex() const { return currentIndex_; }
  int appliedIndex() const { return appliedIndex_; }
  int defaultIndex() const { return defaultIndex_; }
  double editProgress() const { return editProgress_; }
  bool isOpen() const { return editProgress_ >= 1.0; }
  QString title() const { return title_; }
  QString settingName() const { return settingName_; }
  QString iniKey() const { return iniKey_; }
  QString unitSuffix() const { return unitSuffix_; }
  bool capitalize() const { return capitalize_; }
  bool isActive() const { return active_; }
  bool isEditAllowed() const { return editAllowed_; }
  bool hasNoDelay() const { return noDelay_; }
  double dialDelay() const { return dialDelay_; }
  double dialSpeed() const { return dialSpeed_; }
  double spinSpeed() const { return spinSpeed_; }
  bool showsArrows() const { return showArrows_; }
  bool isSpinnableDial() const { return spinnableDial_; }
  qreal highlight() const { return highlight_; }
  qreal tileOpacity() const { return tileOpacity_; }
  qreal spinOffset() const { return spinOffset_; }
  // The layout at the current size and edit progress, and the rows of the last open paint.
  SettingsWidgetLayout currentLayout() const;
  const std::array<QRect, 5>& rowRects() const { return rowRects_; }
  // The display text of option `index`; empty outside the list.
  QString optionDisplayText(int index) const;

 signals:
  // Asks the owner to open the editor when closed and to close it when open.
  void editMe(SettingsWidget* editor);
  // A new value was written to the profile.
  void settingChanged();
  // A mouse button was released on the editor at `pos` (editor coordinates).
  void clicked(QPoint pos);

 public slots:
  void on_clicked(QPoint pos);
  // A tool tip would come up at the pointer, which follows the gaze, over the option wheel; the
  // editor paints its title itself, so none is shown.
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  // A hook event; `pos` is in the coordinates of the editor's parent.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void setActiveTrue();
  void setActiveFalse();
  // Re-reads the stored value and selects it (nothing changes when it matches no option).
  virtual void updateValue();
  // Re-reads the editor preferences.
  void readSettings();
  // Unlocks the wheel: the gaze may spin it.
  void allowEdit();
  // Only while open: back to the option in effect, then editMe(this).
  void on_cancel();

 protected:
  void paintEvent(QPaintEvent* event) override;

  // The index of `index` kept inside the option list (0 for an empty list).
  int indexInList(int index) const;
  // The option at `index`; empty outside the list.
  QString optionAt(int index) const;
  // Writes the chosen option when the editor closes with a new choice (setEditProgress); the
  // derived editors write their own keys and emit settingChanged() themselves.
  virtual void writeValue();

  // The value model, shared with the derived editors.
  QStringList options_;
  QStringList layoutFileNames_;
  QString iniKey_;
  QString unitSuffix_;
  int currentIndex_ = 0;
  int appliedIndex_ = 0;
  double editProgress_ = 0.0;
  QString title_;
  QString heading_;  // empty: the tool tip
  QString settingName_;
  int defaultIndex_ = 0;

 private slots:
  // The one entry for all input; `pos` in the parent's coordinates. A selection is an action
  // other than 0 with a progress other than -100; anything else is a plain move.
  void on_positionProgressAction(QPoint pos, qreal progress, Hakmar_Action action);

 private:
  void loadPictures();
  // Input steps (SettingsWidgetInput.cpp).
  void select(const QPoint& q, const SettingsWidgetLayout& layout);
  void moveOnOpenEditor(const QPoint& q, const SettingsWidgetLayout& layout);
  void acceptCurrentRow();
  void stepBy(int steps);
  void spinByGaze(int y, const QRect& dialArea);
  void spinBy(double delta);
  void settleStep();
  bool clearHoverFlags();
  int rowIndexAt(const QPoint& q) const;
  // Painting steps (SettingsWidgetPainting.cpp).
  void paintTile(QPainter& painter, const SettingsWidgetLayout& layout);
  void paintTitle(QPainter& painter, int pointSize);
  void paintClosedValue(QPainter& painter, const SettingsWidgetLayout& layout, int pointSize);
  void paintOpen(QPainter& painter, const SettingsWidgetLayout& layout);
  int fittingPointSize(int pointSize, const QString& text, int width);

  QString anchorName_;
  QString iconPath_;
  bool showArrows_ = true;
  bool spinnableDial_ = false;
  QBasicTimer spinTimer_;
  bool cleanedUp_ = false;
  QFont font_;
  bool capitalize_ = true;
  std::unique_ptr<QPropertyAnimation> lockAnimation_;
  qreal lockPercent_ = 1.0;
  bool editAllowed_ = false;
  bool noDelay_ = false;
  double dialDelay_ = -1.0;
  double dialSpeed_ = 2.5;
  std::unique_ptr<QTimer> delayedEditTimer_;
  double iconScale_ = 0.7;
  double spinTimeBase_ = 30.0;
  QElapsedTimer gazeClock_;
  std::unique_ptr<QFontMetrics> fontMetrics_;
  bool active_ = false;
  std::unique_ptr<SettingsWidgetPictures> pictures_;

  std::array<QRect, 5> rowRects_{};
  std::array<bool, 5> rowHover_{};
  bool doubleUpHover_ = false;
  bool upHover_ = false;
  bool downHover_ = false;
  bool doubleDownHover_ = false;
  bool applyHover_ = false;
  bool cancelHover_ = false;

  double titleFontClosed_ = 8.0;
  double titleFontOpen_ = 16.0;
  double valueFontClosed_ = 8.0;
  double valueFontOpen_ = 16.0;
  double spinSpeed_ = 0.025;
  double settleStep_ = 0.005;
  qreal highlight_ = 0.0;
  qreal tileOpacity_ = 1.0;
  qreal spinOffset_ = 0.0;
  // The settings window gives the hook-library time editors the library's own ranges
  // (Hub::addHookTimeSettings); any other editor keeps the table's.
  BlinkTimeRanges blinkTimeRanges_ = BlinkTimeRanges::fromDefaultsTable();
};

}  // namespace ravix
