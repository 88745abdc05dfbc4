// The tips panel and the overview panel (see TipWidget.h).
#include "TipWidget.h"

#include <QBoxLayout>
#include <QDebug>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include "Settings.h"
#include <QShowEvent>
#include <QSpacerItem>

#include "ActionWidgets.h"
#include "GazeWindow.h"
#include "ProfileButtonSettings.h"
#include "ProgramSettings.h"
#include "ScreenChoice.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "TipButtons.h"

namespace ravix {
namespace {

// The shape a page takes when its picture is missing.
constexpr double kBlankPageAspect = 4.0 / 3.0;
// readSettings() caps the picture area at this share of the monitor's width when horizontal, or at
// the height share when vertical. For example, 0.55 × 1920 = 1056 px.
constexpr double kPageShareOfWidth = 0.55;
constexpr double kPageShareOfHeight = 0.65;
// Sets the button side from the picture height unless setButtonSize() was called: a 600 px high
// picture gives 150 px buttons.
constexpr double kButtonShareOfPage = 0.25;
// Used for the back button and the spacers that are not collapsed.
constexpr double kSmallButtonShare = 0.85;

QString image(const char* file) { return QStringLiteral("./images/") + QLatin1String(file); }

// Truncates toward zero: 148×148 becomes 125×125, since 148 × 0.85 = 125.8.
QSize shrunk(QSize s) {
  return QSize(static_cast<int>(s.width() * kSmallButtonShare),
               static_cast<int>(s.height() * kSmallButtonShare));
}

}  // namespace

// The steps run in a fixed order. The page list and first page come before the view exists, so the
// first page shows unscaled. The buttons exist before they are connected and laid out, and
// readSettings() needs view_, scene_ and buttonLayout_ in place.
TipWidget::TipWidget(const QStringList& fileFilters, bool overview, const QString& indexKey,
                     QWidget* parent, const QString& docFolder, const QString& helpRoot)
    : QWidget(parent),
      helpRoot_(helpRoot),
      docFolder_(docFolder),
      indexKey_(indexKey),
      overview_(overview) {
  pages_ = getTipList(fileFilters);
  noTips_ = pages_.isEmpty();
  scene_ = new QGraphicsScene(this);
  // index_ is still 0 here, so this is the first page; readSettings() below may swap it for the
  // stored index.
  currentItem_ = std::make_unique<AnimatedGVPixmap>();
  scene_->addItem(currentItem_.get());
  currentPage_ = loadPage(index_);
  showCurrentPageAtRest();

  buildButtons();
  connectButtons();
  setAttribute(Qt::WA_Hover);
  setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
  // Paged by gaze or mouse, it needs no keys: shown from a toolbar over the person's program, it
  // leaves the keyboard with that program.
  keepKeyboardFocusAway(*this);
  setWindowTitle(QStringLiteral("Ravix - Tips"));
  buildLayouts();
  readSettings();

  // The four shortcut buttons start hidden. In overview mode, chooseShortcutButtons() at the end
  // shows the ones the first page asks for.
  for (Button which :
       {Button::Settings, Button::Calibration, Button::CalibrationUpdate, Button::LiveView}) {
    button(which)->hide();
  }
  // An overview starts on page 0, so the back button is hidden. The hide button appears only in
  // demo mode, or when advance() reaches the last page.
  if (overview_) {
    if (demoMode()) {
      resizeSpacer(spacers_[0], QSize());
    } else {
      hideButton_->hide();
    }
    backButton_->hide();
  } else {
    // Writes back the index readSettings() settled on, which is 0 if the stored one was missing or
    // out of range.
    writePageIndex();
    pageLabel_->show();
    updatePageLabel();
    if (parentWidget()) hideButton_->hide();
    resizeSpacer(spacers_[0], QSize());
    resizeSpacer(spacers_[1], QSize());
  }
  // Empty or unrecognised colour text gives an invalid QColor, so the palette stays as it is.
  const QColor background(readTextSetting(Settings(), QStringLiteral("Hub/color")));
  if (background.isValid()) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
  }
  chooseShortcutButtons();
}

TipWidget::~TipWidget() { qDebug() << "__thiscall TipWidget::~TipWidget(void)"; }

// The filters matter only on the first call; later calls return the cached list whatever filters
// they pass.
QStringList TipWidget::getTipList(const QStringList& filters) {
  qDebug() << "class QStringList __thiscall TipWidget::getTipList(class QStringList)";
  if (!pagesRead_) {
    pages_ = tipPageList(filters, docFolder_, helpRoot_);
    pagesRead_ = true;
  }
  return pages_;
}

void TipWidget::collapseSpacers() {
  for (QSpacerItem* spacer : spacers_) resizeSpacer(spacer, QSize());
}

QString TipWidget::pageLabelText() const { return pageLabel_->text(); }

QSize TipWidget::pictureAreaSize() const { return view_->size(); }

// The enum value is the index into buttons_, so Button and the list order in buildButtons() must
// match.
RavixWidget* TipWidget::button(Button which) const { return buttons_.at(static_cast<int>(which)); }

// Both items are checked because every slide animates the outgoing and the incoming picture
// together.
bool TipWidget::isSliding() const {
  return (currentItem_ && currentItem_->isAnimating()) ||
         (outgoingItem_ && outgoingItem_->isAnimating());
}

// ---- Buttons and layout ----

void TipWidget::buildButtons() {
  hideButton_ = new RavixHideTipWidget(image("Icon_Hide.png"), this);
  forwardButton_ = new RavixAdvanceTipWidget(image("kIcon_forward.png"), this);
  backButton_ = new RavixPreviousTipWidget(image("kIcon_go_back.png"), this);
  // The order here must follow the Button enum, because button() and the static_casts in
  // connectButtons() index this list by it.
  buttons_ = {hideButton_,
              forwardButton_,
              backButton_,
              new RavixEditSondrel2SettingsActionWidget(image("settings.png"), this),
              new RavixCalibrateActionWidget(image("Icon_Calibration.png"), this),
              new RavixSingleCalibrateActionWidget(image("Icon_CalibrationUpdate.png"), this),
              new RavixLiveViewActionWidget(image("Icon_LiveImage.png"), this)};
  // The settings source must be set before readButtonSettings() reads through it.
  for (RavixWidget* each : buttons_) each->setSettingsSource(&profileButtonSettings());
  readButtonSettings();
  separator_ = new QFrame(this);
  separator_->setFrameShape(QFrame::VLine);
  separator_->setFrameShadow(QFrame::Raised);
}

void TipWidget::readButtonSettings() {
  for (RavixWidget* each : buttons_) each->readSettings();
}

void TipWidget::connectButtons() {
  connect(hideButton_, &RavixHideTipWidget::hideTipWidget, this, &TipWidget::hide);
  connect(forwardButton_, &RavixAdvanceTipWidget::advanceTipWidget, this, &TipWidget::advance);
  connect(backButton_, &RavixPreviousTipWidget::previousTipWidget, this, &TipWidget::previous);
  connect(static_cast<RavixActionWidget*>(button(Button::Settings)), &RavixActionWidget::showHub,
          this, &TipWidget::showHub);
  connect(static_cast<RavixCalibrateActionWidget*>(button(Button::Calibration)),
          &RavixCalibrateActionWidget::launchZuntCal, this, &TipWidget::launchZuntCal);
  connect(static_cast<RavixSingleCalibrateActionWidget*>(button(Button::CalibrationUpdate)),
          &RavixSingleCalibrateActionWidget::launchSingleCal, this, &TipWidget::launchSingleCal);
  connect(static_cast<RavixLiveViewActionWidget*>(button(Button::LiveView)),
          &RavixLiveViewActionWidget::doLiveViewShow, this, &TipWidget::doLiveViewShow);
  // Fans every hook event out to all seven buttons.
  for (RavixWidget* each : buttons_) {
    connect(this, &TipWidget::passOnHook, each, &RavixWidget::handleHook);
  }
}

// The button column runs: spacer 0, hide, stretch, calibration, spacer 1, calibration update, live
// view, settings, next, back, spacer 2, stretch. The spacers hold a button's place when that
// button is hidden, so the others keep their positions.
void TipWidget::buildLayouts() {
  view_ = new QGraphicsView(scene_, this);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  view_->setFrameShape(QFrame::NoFrame);
  pageLabel_ = new QLabel(this);
  pageLabel_->hide();

  // Spacers start at 0×0. applyButtonSize() resizes only spacers that already have a size, so a
  // collapsed spacer stays collapsed until resizeSpacer() opens it.
  for (QSpacerItem*& spacer : spacers_) {
    spacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  buttonLayout_ = new QBoxLayout(QBoxLayout::TopToBottom);
  buttonLayout_->addSpacerItem(spacers_[0]);
  buttonLayout_->addWidget(hideButton_);
  buttonLayout_->addStretch();
  buttonLayout_->addWidget(button(Button::Calibration));
  buttonLayout_->addSpacerItem(spacers_[1]);
  buttonLayout_->addWidget(button(Button::CalibrationUpdate));
  buttonLayout_->addWidget(button(Button::LiveView));
  buttonLayout_->addWidget(button(Button::Settings));
  buttonLayout_->addWidget(forwardButton_);
  buttonLayout_->addWidget(backButton_);
  buttonLayout_->addSpacerItem(spacers_[2]);
  buttonLayout_->addStretch();

  pictureLayout_ = new QBoxLayout(QBoxLayout::TopToBottom);
  pictureLayout_->addWidget(view_);
  // Only the tips panel shows the "page/total" label.
  if (!overview_) {
    pictureLayout_->addWidget(pageLabel_, 0, Qt::AlignCenter);
    pageLabel_->setMargin(5);
  }

  mainLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  mainLayout_->addLayout(pictureLayout_);
  mainLayout_->addWidget(separator_);
  mainLayout_->addLayout(buttonLayout_);
}

// Invalidating makes the column lay out again; the null check covers calls made before
// buildLayouts() creates it.
void TipWidget::resizeSpacer(QSpacerItem* spacer, QSize size) {
  spacer->changeSize(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (buttonLayout_) buttonLayout_->invalidate();
}

// For s = 100×100, every button becomes 100×100, then the back button 85×85. When includeSpacers
// is set, every open spacer also becomes 85×85.
void TipWidget::applyButtonSize(QSize s, bool includeSpacers) {
  buttonSize_ = s;
  for (RavixWidget* each : buttons_) {
    each->setFixedSize(s);
    each->setBorderless(true);
  }
  backButton_->setFixedSize(shrunk(s));
  if (!includeSpacers) return;
  for (QSpacerItem* spacer : spacers_) {
    if (!spacer->sizeHint().isEmpty()) resizeSpacer(spacer, shrunk(s));
  }
}

void TipWidget::setButtonSize(QSize s) {
  qDebug() << "void __thiscall TipWidget::setButtonSize(class QSize)" << s;
  // Set first, so later readSettings() calls leave the button size alone.
  buttonSizeFromOutside_ = true;
  applyButtonSize(s, true);
}

void TipWidget::setOrientation(Qt::Orientation o) {
  qDebug() << "void __thiscall TipWidget::setOrientation(enum Qt::Orientation)" << o;
  // Stored before readSettings() runs, because readSettings() sizes the picture by monitor height
  // only when the orientation is already vertical.
  orientation_ = o;
  if (o == Qt::Vertical) {
    readSettings();
    mainLayout_->setDirection(QBoxLayout::TopToBottom);
    pictureLayout_->setDirection(QBoxLayout::RightToLeft);
    buttonLayout_->setDirection(QBoxLayout::RightToLeft);
  } else {
    mainLayout_->setDirection(QBoxLayout::LeftToRight);
    pictureLayout_->setDirection(QBoxLayout::TopToBottom);
    buttonLayout_->setDirection(QBoxLayout::TopToBottom);
  }
  centreOnMonitor();
}

void TipWidget::centreOnMonitor() {
  // The panel is taken as the picture area plus half a button along the layout's direction. With
  // monitor (0,0,1920×1080), a 1056×594 picture and 148 px buttons, the panel is 1130×594, and it
  // moves to (395, 243).
  if (!isWindow()) return;  // inside another window its layout places the panel
  const int halfButton = buttonSize_.width() / 2;
  QSize panel(static_cast<int>(pictureWidth_), static_cast<int>(pictureHeight_));
  if (orientation_ == Qt::Vertical) {
    panel.rheight() += halfButton;
  } else {
    panel.rwidth() += halfButton;
  }
  move(monitor_.x() + (monitor_.width() - panel.width()) / 2,
       monitor_.y() + (monitor_.height() - panel.height()) / 2);
}

// ---- Settings ----

bool TipWidget::demoMode() const {
  return readBoolSetting(systemSettings(), QStringLiteral("Hub/demo_mode"));
}

// Returns 0 when the key is missing, optionally writing and committing that 0. A stored value
// outside 0..pageCount()-1 also gives 0: with 5 pages a stored 7 gives 0, and with no pages every
// value does.
int TipWidget::storedPageIndex(bool writeMissing) const {
  Settings settings;
  if (!settings.contains(indexKey_)) {
    if (writeMissing) {
      qDebug() << "About to set a setting!";
      settings.setValue(indexKey_, 0);
      commitSettings(settings);
    }
    return 0;
  }
  const int stored = readIntSetting(settings, indexKey_);
  return stored >= 0 && stored < pageCount() ? stored : 0;
}

void TipWidget::writePageIndex() const {
  Settings settings;
  settings.setValue(indexKey_, index_);
  commitSettings(settings);
}

void TipWidget::updatePageLabel() {
  if (overview_) return;
  // Index 2 of 5 reads "3/5"; a panel without pages reads "0/0".
  const int shown = pages_.isEmpty() ? 0 : index_ + 1;
  pageLabel_->setText(QString::number(shown) + QLatin1Char('/') + QString::number(pageCount()));
}

void TipWidget::readSettings() {
  qDebug() << "void __thiscall TipWidget::readSettings(void)";
  // The overview never reads or writes the index key; outside overview mode a missing key is
  // written as 0 here.
  if (!overview_) {
    const int stored = storedPageIndex(true);
    if (stored != index_) {
      // The panel shows the page its index names.
      index_ = stored;
      currentPage_ = loadPage(index_);
      updatePageLabel();
    }
  }
  monitor_ = screenIdGeometry(readIntSetting(Settings(), QStringLiteral("ScreenId")));

  // A missing page has size 0×0 and falls back to 4:3. On a 1920×1080 monitor, horizontal: an
  // 800×600 page stays 800×600, since it is not enlarged; a 1600×1200 page becomes 1056×792; a
  // missing page becomes 1056×792. Vertical: the cap is 702, so an 800×600 page stays 800×600.
  const QSize page = currentPage_.size();
  const bool hasShape = page.width() > 0 && page.height() > 0;
  const double aspect =
      hasShape ? static_cast<double>(page.width()) / page.height() : kBlankPageAspect;
  if (orientation_ == Qt::Vertical) {
    pictureHeight_ = kPageShareOfHeight * monitor_.height();
    if (hasShape && page.height() <= pictureHeight_) pictureHeight_ = page.height();
    pictureWidth_ = pictureHeight_ * aspect;
  } else {
    pictureWidth_ = kPageShareOfWidth * monitor_.width();
    if (hasShape && page.width() <= pictureWidth_) pictureWidth_ = page.width();
    pictureHeight_ = pictureWidth_ / aspect;
  }
  if (!buttonSizeFromOutside_) {
    const int side = static_cast<int>(kButtonShareOfPage * pictureHeight_);
    applyButtonSize(QSize(side, side), false);
  }
  // Centring uses the picture size just computed; the view then takes that size, and the scene
  // rect matches it so a page at kRestPos fills the view.
  centreOnMonitor();
  view_->setFixedSize(static_cast<int>(pictureWidth_), static_cast<int>(pictureHeight_));
  showCurrentPageAtRest();
  scene_->setSceneRect(0, 0, pictureWidth_, pictureHeight_);
}

// ---- Pages ----

QPixmap TipWidget::loadPage(int index) const {
  // Every out-of-range index, including any index into an empty list, gives a null picture, so
  // pages_ is never read out of range.
  if (index < 0 || index >= pageCount()) return QPixmap();
  // Page names are relative to helpRoot_ and may already start with the language sub-folder.
  const QString file = helpRoot_ + QLatin1Char('/') + pages_.at(index);
  QPixmap picture(file);
  if (picture.isNull()) qWarning() << "  tip picture missing or unreadable:" << file;
  return picture;
}

// The stretch ignores aspect ratio, but the area was derived from the page's own aspect, so only
// integer truncation distorts it. A null page stays null, and an empty area gives a null picture.
QPixmap TipWidget::fittedPage() const {
  const QSize area(static_cast<int>(pictureWidth_), static_cast<int>(pictureHeight_));
  if (currentPage_.isNull() || currentPage_.size() == area) return currentPage_;
  if (area.isEmpty()) return QPixmap();
  return currentPage_.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TipWidget::showCurrentPageAtRest() {
  // Before the layout exists the picture area has no size yet: the page shows as it is.
  currentItem_->setPixmap(view_ ? fittedPage() : currentPage_);
  // During a slide only the picture changes; moving the item to rest would cut the animation
  // short.
  if (!isSliding()) {
    currentItem_->setPos(kRestPos);
    currentItem_->setOpacity(1.0);
  }
}

// There is one key per page: page 2 reads "Overview/buttons_2". Entries are trimmed and
// lowercased, so " Live_View" matches; unknown names are ignored, and repeated names just show the
// same button again.
void TipWidget::chooseShortcutButtons() {
  if (!overview_) return;
  // One key per page, so the key has no entry of its own in the table of defaults; a missing
  // key means no shortcuts.
  const QString key = QStringLiteral("Overview/buttons_") + QString::number(index_);
  const QStringList wanted = Settings().value(key).toStringList();
  qDebug() << "  overview page shortcuts" << key << wanted;
  for (Button which :
       {Button::Settings, Button::Calibration, Button::CalibrationUpdate, Button::LiveView}) {
    button(which)->hide();
  }
  for (const QString& entry : wanted) {
    const QString name = entry.trimmed().toLower();
    if (name == QLatin1String("settings")) button(Button::Settings)->show();
    if (name == QLatin1String("calibration")) button(Button::Calibration)->show();
    if (name == QLatin1String("update_calibration")) button(Button::CalibrationUpdate)->show();
    if (name == QLatin1String("live_view")) button(Button::LiveView)->show();
  }
  // A lone blank entry also counts as none. Spacer 2 then takes the next button's size; otherwise
  // it collapses.
  const bool none = wanted.isEmpty() || (wanted.size() == 1 && wanted.first().trimmed().isEmpty());
  resizeSpacer(spacers_[2], none ? forwardButton_->size() : QSize());
}

// QWidget::hide() is not virtual, so a call through a QWidget pointer runs QWidget::hide() and
// emits no isHidding().
void TipWidget::hide() {
  qDebug() << "void __thiscall TipWidget::hide(void)";
  QWidget::hide();
  emit isHidding();
}

void TipWidget::endOverview() {
  // showTipWidget() is emitted before this panel hides, so the owner can show the tips panel
  // first.
  emit showTipWidget();
  QWidget::hide();
  emit isHidding();
}

void TipWidget::advance() {
  qDebug() << "void __thiscall TipWidget::advance(void)";
  if (pages_.isEmpty()) {
    // Nothing to page through: an overview without pages is over at once.
    if (overview_ && !firstPagePending_) endOverview();
    firstPagePending_ = false;
    return;
  }
  // In overview mode the first advance() is swallowed and the first page stays.
  if (firstPagePending_ && overview_) {
    firstPagePending_ = false;
    return;  // the first page stays
  }
  // The overview ends on its last page instead of wrapping. With 4 pages, index 2 steps to 3: the
  // hide button appears, and outside demo mode "Hub/show_overview" is written false.
  if (overview_) {
    const int last = pageCount() - 1;
    if (index_ >= last) {
      endOverview();
      return;
    }
    if (index_ == last - 1) {
      resizeSpacer(spacers_[0], QSize());
      hideButton_->show();
      if (!demoMode()) {
        Settings system = systemSettings();
        system.setValue(QStringLiteral("Hub/show_overview"), false);
        commitSettings(system);
      }
    }
    // Leaving page 0 brings the back button back, and spacer 2 collapses so the column keeps its
    // length.
    if (backButton_->isHidden()) {
      resizeSpacer(spacers_[2], QSize());
      backButton_->show();
    }
  }
  ++index_;
  // Only the tips panel reaches this wrap: with 5 pages, index 4 goes to 0.
  if (index_ >= pageCount()) index_ = 0;
  if (!overview_) {
    writePageIndex();
    updatePageLabel();
  }
  // The shortcut buttons follow the new index_ before the slide starts.
  chooseShortcutButtons();
  slidePages(Direction::Forward);
}

void TipWidget::previous() {
  qDebug() << "void __thiscall TipWidget::previous(void)";
  if (pages_.isEmpty()) return;
  // Stepping back to page 0 hides the back button. Spacer 2 takes the back button's (shrunk) size
  // so the buttons above keep their positions.
  if (overview_ && index_ == 1) {
    backButton_->hide();
    resizeSpacer(spacers_[2], backButton_->size());
  }
  --index_;
  // Index 0 of 5 wraps to 4.
  if (index_ < 0) index_ = pageCount() - 1;
  if (index_ >= pageCount()) index_ = 0;
  if (!overview_) {
    writePageIndex();
    updatePageLabel();
  }
  chooseShortcutButtons();
  slidePages(Direction::Backward);
}

void TipWidget::slidePages(Direction direction) {
  // The new page is loaded first, because fittedPage() reads currentPage_. Moving into
  // outgoingItem_ destroys the item of the previous slide.
  currentPage_ = loadPage(index_);
  const bool forward = direction == Direction::Forward;
  outgoingItem_ = std::move(currentItem_);
  currentItem_ = std::make_unique<AnimatedGVPixmap>();
  currentItem_->setPixmap(fittedPage());
  currentItem_->setPos(forward ? kEntryPos : kExitPos);
  currentItem_->setOpacity(0.0);
  scene_->addItem(currentItem_.get());
  // Forward: the new page comes in from kEntryPos (1000,0) while the old one leaves toward
  // kExitPos (0,1000). Backward reverses the paths, and the old item is first put at rest so a
  // slide cut off midway starts cleanly. Both slides take kSlideMs.
  if (forward) {
    outgoingItem_->slide(kSlideMs, kExitPos, QEasingCurve::InOutBack);
    currentItem_->slide(kSlideMs, kRestPos, QEasingCurve::InOutCirc);
  } else {
    outgoingItem_->setPos(kRestPos);
    outgoingItem_->slide(kSlideMs, kEntryPos, QEasingCurve::InOutCirc);
    currentItem_->slide(kSlideMs, kRestPos, QEasingCurve::InOutBack);
  }
}

void TipWidget::showEvent(QShowEvent* event) {
  qDebug() << "virtual void __thiscall TipWidget::showEvent(class QShowEvent *)";
  // Picks up an index changed in the settings while the panel was hidden. A missing key is read as
  // 0 and not written.
  if (!overview_) {
    const int stored = storedPageIndex(false);
    if (stored != index_) {
      index_ = stored;
      currentPage_ = loadPage(index_);
      showCurrentPageAtRest();
      updatePageLabel();
    }
  }
  // Only a top-level panel is raised; an embedded one is left to its parent's stacking.
  if (isWindow()) raise();
  QWidget::showEvent(event);
}

}  // namespace ravix
