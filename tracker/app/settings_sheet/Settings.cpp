// The settings sheet: pages, layout, Apply/OK/Cancel, "Advanced Options", the per-frame
// hand-over and restart requests.
#include "Settings.h"

#include <SondrelAPI.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "EmptySettingsPage.h"
#include "SettingsPage_Clicking.h"
#include "SettingsPage_Toolbar.h"
#include "SettingsPage_Users.h"
#include "SettingsTabs.h"

namespace vistrel {
namespace {

// Each axis's pixel count is truncated before the smaller is taken; e.g. 9 mm at 3.9 px/mm across
// and 3.7 px/mm down gives trunc(35.1) = 35 and trunc(33.3) = 33, so 33.
int SmallerPixelCount(double mm, double (*pixX)(double), double (*pixY)(double)) {
  return static_cast<int>(std::min(std::trunc(pixX(mm)), std::trunc(pixY(mm))));
}

// Neither auto-default nor default, so Enter never presses a button; with keyPressEvent and the
// empty accept() this keeps Enter from closing the sheet.
QPushButton* MakeButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

SheetMetrics ComputeSheetMetrics(double (*pixX)(double), double (*pixY)(double)) {
  SheetMetrics metrics;
  metrics.tabHeightPix = SmallerPixelCount(9.0, pixX, pixY);
  metrics.buttonHeightPix = SmallerPixelCount(15.0, pixX, pixY);
  metrics.buttonWidthPix = SmallerPixelCount(22.0, pixX, pixY);
  return metrics;
}

Settings::Settings(SettingsSheetContext& context, QWidget* parent)
    : QDialog(parent), context_(context), userName_(context.currentUserName) {
  setObjectName("Settings");
  setWindowTitle("Settings");
  {
    // The same mutex guards the write-back in OnApplyNow, so the copy is never taken while the
    // live block is being replaced.
    std::lock_guard lock(context_.host.OptionsMutex());
    optionsCopy_ = context_.liveOptions;
  }

  tabs_ = new SettingsTabs(this);
  advancedCheck_ = new QCheckBox("Advanced Options", this);
  advancedCheck_->setObjectName("IDC_chkAdvancedOptions");
  myOkButton_ = MakeButton("IDC_btnMyOK", "OK", this);
  cancelButton_ = MakeButton("IDCANCEL", "Cancel", this);
  applyButton_ = MakeButton("ID_APPLY_NOW", "Apply", this);
  // Apply starts disabled; PageModifiedChanged enables it once any page on a tab reports itself
  // modified.
  applyButton_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(advancedCheck_, 1);
  buttons->addWidget(myOkButton_);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(applyButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const SettingsPageMakers& makers = context_.pageMakers;
  // A page from another module comes from the context's maker; with no maker, or a maker that
  // returns null, MakePage gives an EmptySettingsPage with this dialog number and section instead.
  calibration_ = MakePage(makers.calibration, 1246, "IDD_SettingsPage_Calibration");
  labs_ = MakePage(makers.labs, 1252, "IDD_SettingsPage_MorvaneLabs");
  sumixCamera_ = MakePage(makers.sumixCamera, 1259, "IDD_SettingsPage_Sumix_Camera");
  camera_ = MakePage(makers.camera, 1249, "IDD_SettingsPage_Camera");
  clicking_ = new SettingsPage_Clicking(*this);
  processing_ = MakePage(makers.processing, 1248, "IDD_SettingsPage_Processing");
  toolbar_ = new SettingsPage_Toolbar(*this);
  users_ = new SettingsPage_Users(*this);
  // All eight pages start as hidden children of the sheet, so a page that is not on a tab is still
  // owned by the sheet and destroyed with it.
  for (SettingsPageTemplate* page :
       {calibration_, labs_, sumixCamera_, camera_, clicking_, processing_, toolbar_,
        static_cast<SettingsPageTemplate*>(users_)}) {
    page->setParent(this);
    page->hide();
  }

  for (SettingsPageTemplate* page :
       {calibration_, clicking_, toolbar_, static_cast<SettingsPageTemplate*>(users_)}) {
    AddPage(page);
  }
  // The basic pages' count: OnAdvancedOptions compares the tab count with it to tell whether the
  // advanced pages are on the sheet.
  initialPageCount_ = pageCount();

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // A page is initialised each time its tab becomes current; page() is null when no tab is
    // current (index -1), and then nothing runs.
    if (SettingsPageTemplate* shown = page(index)) shown->InitDialog();
  });
  connect(advancedCheck_, &QCheckBox::clicked, this, &Settings::OnAdvancedOptions);
  connect(myOkButton_, &QPushButton::clicked, this, &Settings::OnMyOK);
  connect(cancelButton_, &QPushButton::clicked, this, &Settings::OnCancel);
  connect(applyButton_, &QPushButton::clicked, this, &Settings::OnApplyNow);
}

// OnDestroy does nothing once DoModal has already cleared updateEvent_, so the sheet leaves the
// window stack at most once.
Settings::~Settings() { OnDestroy(); }

SettingsPageTemplate* Settings::MakePage(const SettingsPageMakers::Maker& maker, int dialogId,
                                         const char* section) {
  if (maker) {
    if (std::unique_ptr<SettingsPageTemplate> made = maker(*this)) {
      made->setParent(this);
      // The pointer is released only after the sheet has become the parent, so the page always has
      // exactly one owner.
      return made.release();  // owned by the sheet from here on
    }
  }
  return new EmptySettingsPage(dialogId, section, *this);
}

int Settings::DoModal() {
  OnInitDialog();
  const int result = exec();
  // Leaving the window stack here also clears updateEvent_, so no frame reaches a page after exec
  // returns.
  OnDestroy();
  return result;
}

void Settings::OnInitDialog() {
  context_.host.EnterWindowStack(*this);
  metrics_ = ComputeSheetMetrics(&Display_ToPixX, &Display_ToPixY);
  advancedCheck_->setChecked(context_.memory.advancedOptionsChecked);
  TranslateDialog(controlNames_, "Settings", this, context_.languages);
  // OnAdvancedOptions runs before the stored tab is chosen, so the tab count already includes the
  // advanced pages when the option is checked.
  OnAdvancedOptions();
  const int last = context_.memory.lastSettingsPage;
  // A stored index beyond the tabs (e.g. 5 remembered with advanced pages, now only 4 basic tabs)
  // falls back to the first tab.
  tabs_->setCurrentIndex(last >= 0 && last < pageCount() ? last : 0);
  if (SettingsPageTemplate* active = activePage()) active->InitDialog();
  // Set only after the active page has been initialised, so OnTrackerUpdate never hands a frame to
  // a page before its InitDialog.
  updateEvent_ = true;
  adjustSize();
  if (const QScreen* screen = QApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

void Settings::OnDestroy() {
  // exchange clears the flag and reports its old value in one step, so a second call returns here.
  if (!updateEvent_.exchange(false)) return;
  context_.host.LeaveWindowStack();
}

int Settings::OnTrackerUpdate(FrameState& frame) {
  if (!updateEvent_) return 0;
  SettingsPageTemplate* active = activePage();
  return active != nullptr ? active->OnTrackerUpdate(frame) : 0;
}

void Settings::AddPage(SettingsPageTemplate* page) {
  tabs_->addTab(page, QString::fromStdString(
                          context_.languages.GetLanguageText(page->sectionName(), "Vistrel")));
}

void Settings::RemovePage(SettingsPageTemplate* page) {
  const int index = tabs_->indexOf(page);
  if (index < 0) return;
  tabs_->removeTab(index);
  page->setParent(this);
  page->hide();
}

void Settings::OnAdvancedOptions() {
  const bool checked = advancedCheck_->isChecked();
  context_.memory.advancedOptionsChecked = checked;
  // Only one camera page is added, chosen by the host; removal below lists both because RemovePage
  // skips a page that is not on a tab.
  SettingsPageTemplate* cameraPage = context_.host.UseSumixCameraPage() ? sumixCamera_ : camera_;
  // The count test keeps a repeated call in the same state from adding the advanced pages twice or
  // removing them when absent.
  if (checked && pageCount() <= initialPageCount_) {
    for (SettingsPageTemplate* advanced : {cameraPage, processing_, labs_}) AddPage(advanced);
  } else if (!checked && pageCount() > initialPageCount_) {
    for (SettingsPageTemplate* advanced : {sumixCamera_, camera_, processing_, labs_}) {
      RemovePage(advanced);
    }
  }
  // Every page on a tab gets the new mode, reapplies its control modes and has its caption re-read
  // from the language file.
  for (int index = 0; index < pageCount(); ++index) {
    SettingsPageTemplate* each = page(index);
    each->setAdvancedMode(checked);
    each->ApplyControlModes();
    tabs_->setTabText(index, QString::fromStdString(context_.languages.GetLanguageText(
                                 each->sectionName(), "Vistrel")));
  }
  LayoutSheet();
}

void Settings::LayoutSheet() {
  const QRect frameBefore = frameGeometry();
  const QSize clientBefore = size();
  const int margin = layout()->contentsMargins().left();
  layout()->setSpacing(margin);
  for (QPushButton* button : {myOkButton_, cancelButton_, applyButton_}) {
    button->setFixedSize(metrics_.buttonWidthPix, metrics_.buttonHeightPix);
  }
  advancedCheck_->setFixedHeight(metrics_.buttonHeightPix);
  // The button row is the main layout's second item, after the tab widget.
  if (auto* row = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout())) {
    row->setSpacing(margin);
  }
  // Wide enough that every tab shows its whole caption.
  const int count = std::max(pageCount(), 1);
  int widestCaptionPix = 0;
  for (int index = 0; index < pageCount(); ++index) {
    widestCaptionPix =
        std::max(widestCaptionPix, tabs_->fontMetrics().horizontalAdvance(tabs_->tabText(index)));
  }
  constexpr int kCaptionPaddingPix = 40;  // the style's frame and padding around a caption
  // E.g. 7 tabs with a widest caption of 60 px need at least 7 × (60 + 40 + 5) = 735 px.
  tabs_->setMinimumWidth(count * (widestCaptionPix + kCaptionPaddingPix + 5));
  adjustSize();
  // The tabs share the widget's width evenly less 5 px each, at least 1 px; e.g. 735 / 7 − 5 =
  // 100. The second adjustSize takes in the new tab size.
  tabs_->SetTabSize(std::max(tabs_->width() / count - 5, 1), metrics_.tabHeightPix);
  adjustSize();
  // Before it is first shown the sheet is placed over its parent when it shows.
  if (isVisible()) KeepPlacedAfterResize(frameBefore, clientBefore);
}

void Settings::KeepPlacedAfterResize(const QRect& frameBefore, const QSize& clientBefore) {
  const QSize grown = size() - clientBefore;
  // No change of client size leaves the sheet where it is.
  if (grown.isNull()) return;
  const QSize frame = frameBefore.size() + grown;
  // Half the width growth goes to each side, so growing 40 px moves the left edge 20 px left; the
  // top edge stays.
  int left = frameBefore.left() - grown.width() / 2;
  int top = frameBefore.top();
  if (const QScreen* shownOn = screen()) {
    const QRect area = shownOn->availableGeometry();
    // A sheet larger than the screen keeps its top-left corner (its caption) on it.
    left = std::max(std::min(left, area.right() + 1 - frame.width()), area.left());
    top = std::max(std::min(top, area.bottom() + 1 - frame.height()), area.top());
  }
  move(left, top);
}

void Settings::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int count = std::max(pageCount(), 1);
  tabs_->SetTabSize(std::max(tabs_->width() / count - 5, 1), metrics_.tabHeightPix);
}

void Settings::keyPressEvent(QKeyEvent* event) {
  // Enter and Return are swallowed here and never reach QDialog, which would otherwise trigger
  // accept or a default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Settings::OnApplyNow() {
  // The users' files are written first; on failure nothing else is applied and the sheet stays
  // open.
  if (!users_->ApplyUserChanges()) return false;
  // Pages with a window are queried before the copy is written to the live block, so what they do
  // to the copy in answer is included.
  QueryPages(1, 0);
  {
    std::lock_guard lock(context_.host.OptionsMutex());
    context_.liveOptions = optionsCopy_;
  }
  context_.host.PublishOptions();
  // The calibration reloaded is the context's current user's, which need not be the copy's
  // userName_.
  context_.calibrations.Load(context_.currentUserName);
  RememberActivePage();
  for (int index = 0; index < pageCount(); ++index) {
    // Each page's modified mark is set again from its own IsModified after the apply.
    if (page(index)->hasWindow()) page(index)->SetModified(page(index)->IsModified());
  }
  return true;
}

void Settings::OnMyOK() {
  if (!OnApplyNow()) return;
  done(kResultOk);
}

void Settings::OnCancel() {
  // Cancel drops the users added in this session and remembers the tab but never touches the live
  // options block.
  users_->DiscardAddedUsers();
  RememberActivePage();
  done(kResultCancel);
}

void Settings::RememberActivePage() { context_.memory.lastSettingsPage = tabs_->currentIndex(); }

void Settings::QueryPages(std::intptr_t wparam, std::intptr_t lparam) {
  for (int index = 0; index < pageCount(); ++index) {
    SettingsPageTemplate* each = page(index);
    if (each->hasWindow()) each->OnQuerySiblings(wparam, lparam);
  }
}

void Settings::PageModifiedChanged() {
  bool anyModified = false;
  for (int index = 0; index < pageCount(); ++index) anyModified |= page(index)->modified();
  applyButton_->setEnabled(anyModified);
}

bool Settings::RequestRestart(const std::string& section, const std::string& key, Restart kind) {
  QMessageBox question(
      QMessageBox::Warning,
      QString::fromStdString(context_.languages.GetLanguageText("Messages", "Warning")),
      QString::fromStdString(context_.languages.GetLanguageText(section, key)),
      QMessageBox::Ok | QMessageBox::Cancel, this);
  question.setObjectName("RestartQuestion");
  if (question.exec() != QMessageBox::Ok) return false;
  SettingsSheetHost& host = context_.host;
  // The order differs by kind: a camera restart parks the frame thread before clearing the camera
  // and saving; a language restart saves first and parks the thread last.
  if (kind == Restart::kCamera) {
    host.ParkFrameThread();
    host.ClearCamera();
    host.SaveAllSettings();
  } else {
    host.ClearSelectedLanguage();
    host.SaveAllSettings();
    host.ParkFrameThread();
  }
  done(kResultRestart);
  return true;
}

int Settings::pageCount() const { return tabs_->count(); }

SettingsPageTemplate* Settings::page(int index) const {
  // qobject_cast yields null for an index with no tab, which activePage relies on when no tab is
  // current.
  return qobject_cast<SettingsPageTemplate*>(tabs_->widget(index));
}

SettingsPageTemplate* Settings::activePage() const { return page(tabs_->currentIndex()); }

QTabWidget* Settings::tabs() const { return tabs_; }

}  // namespace vistrel
