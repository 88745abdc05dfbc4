// The tips panel: a small window that pages through picture files of tips (or, in overview mode,
// of the overview shown at first start) with gaze buttons: hide, next, previous, and up to four
// shortcut buttons (settings, calibration, calibration update, live view) that an overview page
// asks for with its key "Overview/buttons_<page>". The pages are the picture files matching the
// panel's filters in the help folder (TipPages.h); the panel keeps no other page records. Pages
// slide in and out as animated picture items (AnimatedGVPixmap).
//
// Paging: next and previous wrap round. Outside overview mode the page index is kept in the
// settings under the panel's index key, and a page label shows "page/total". In overview mode the
// first next step only arms the panel (the first page stays), and next on the last page ends the
// overview: showTipWidget(), the panel hides, isHidding().
//
// A panel without pages (no matching files) shows a blank picture area and never indexes its page
// list: next and previous change nothing, except that next ends an overview that has no pages. A
// page whose file is missing or unreadable shows as a blank picture of the size a 4:3 page would
// take; a screen of no size gives a picture area of no size.
//
// Ownership: owns its buttons, picture items, scene and view. Threads: GUI thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "AnimatedGVPixmap.h"
#include "TipPages.h"
#include "hakmar/HakmarVocabulary.h"

class QBoxLayout;
class QFrame;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QShowEvent;
class QSpacerItem;

namespace ravix {

class RavixAdvanceTipWidget;
class RavixHideTipWidget;
class RavixPreviousTipWidget;
class RavixWidget;

class TipWidget : public QWidget {
  Q_OBJECT

 public:
  // The panel's buttons, in the order of buttons().
  enum class Button { Hide, Forward, Back, Settings, Calibration, CalibrationUpdate, LiveView };

  static constexpr int kSlideMs = 1000;
  // Where an entering page starts and a leaving one goes (forward; backward the other way round).
  static constexpr QPointF kEntryPos{1000, 0};
  static constexpr QPointF kExitPos{0, 1000};
  static constexpr QPointF kRestPos{0, 0};

  // Pages: the files matching `fileFilters` in the help folder `helpRoot`, or in its language
  // sub-folder `docFolder` when one is given. `indexKey` is the settings key that keeps the page
  // index outside overview mode (the Hub's "Hub/tip_index", the live view's "LiveView/tip_index").
  TipWidget(const QStringList& fileFilters, bool overview, const QString& indexKey, QWidget* parent,
            const QString& docFolder = QString(), const QString& helpRoot = helpFolder());
  ~TipWidget() override;

  // The page list (names relative to the help folder), read once.
  QStringList getTipList(const QStringList& filters);
  bool hasTips() const { return !pages_.isEmpty(); }
  // Sets the three spacers of the button column to no size.
  void collapseSpacers();
  // The buttons read the profile's button settings again (dwell selection on or off).
  void readButtonSettings();

  // For the panel's users and tests.
  int pageIndex() const { return index_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  bool isOverview() const { return overview_; }
  QString pageLabelText() const;
  QSize pictureAreaSize() const;
  QSize buttonSize() const { return buttonSize_; }
  Qt::Orientation orientation() const { return orientation_; }
  RavixWidget* button(Button which) const;
  const QList<RavixWidget*>& buttons() const { return buttons_; }
  const AnimatedGVPixmap* currentPicture() const { return currentItem_.get(); }
  const AnimatedGVPixmap* outgoingPicture() const { return outgoingItem_.get(); }
  // Whether a page is still sliding.
  bool isSliding() const;

 signals:
  // Fed by the panel's owner with every hook event; reaches every button.
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  // The overview ended on its last page: the owner shows the tips panel.
  void showTipWidget();
  void isHidding();
  void showHub();
  void launchZuntCal();
  void launchSingleCal();
  void doLiveViewShow();

 public slots:
  // Hides the panel and emits isHidding().
  void hide();
  void advance();
  void previous();
  // The page index (outside overview mode), the screen and the geometry of the picture area.
  void readSettings();
  // Every button gets the fixed size `s` (the back button 0.85 of it) and no border; so do the
  // spacers that are not collapsed. Overrides the size readSettings() derives from the picture.
  void setButtonSize(QSize s);
  void setOrientation(Qt::Orientation o);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  enum class Direction { Forward, Backward };

  void buildButtons();
  void buildLayouts();
  void connectButtons();
  // The page index stored under the index key, 0 when it is outside the pages; written as 0
  // when the key is missing and `writeMissing`.
  int storedPageIndex(bool writeMissing) const;
  void writePageIndex() const;
  void updatePageLabel();
  // The picture of page `index`, at its own size; a null picture for no page or a missing file.
  QPixmap loadPage(int index) const;
  // The current page as shown: fitted to the picture area.
  QPixmap fittedPage() const;
  void showCurrentPageAtRest();
  void chooseShortcutButtons();
  void applyButtonSize(QSize s, bool includeSpacers);
  void resizeSpacer(QSpacerItem* spacer, QSize size);
  void centreOnMonitor();
  void slidePages(Direction direction);
  // The overview's end: the owner shows the tips panel and this panel hides.
  void endOverview();
  bool demoMode() const;

  QString helpRoot_;
  QString docFolder_;
  QString indexKey_;
  bool overview_ = false;
  bool firstPagePending_ = true;
  bool noTips_ = false;
  bool pagesRead_ = false;
  int index_ = 0;
  QStringList pages_;
  // The current page's own picture (unscaled); null for no page or a missing file.
  QPixmap currentPage_;
  Qt::Orientation orientation_ = Qt::Horizontal;
  double pictureWidth_ = 0;
  double pictureHeight_ = 0;
  QSize buttonSize_;
  bool buttonSizeFromOutside_ = false;
  QRect monitor_;

  // Children of the panel (Qt owns them).
  QList<RavixWidget*> buttons_;
  RavixHideTipWidget* hideButton_ = nullptr;
  RavixAdvanceTipWidget* forwardButton_ = nullptr;
  RavixPreviousTipWidget* backButton_ = nullptr;
  QGraphicsScene* scene_ = nullptr;
  QGraphicsView* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QFrame* separator_ = nullptr;
  QBoxLayout* mainLayout_ = nullptr;
  QBoxLayout* pictureLayout_ = nullptr;
  QBoxLayout* buttonLayout_ = nullptr;
  // Owned by the button layout.
  QSpacerItem* spacers_[3] = {nullptr, nullptr, nullptr};

  // In the scene; they leave it when they go, before the scene does.
  std::unique_ptr<AnimatedGVPixmap> outgoingItem_;
  std::unique_ptr<AnimatedGVPixmap> currentItem_;
};

}  // namespace ravix
