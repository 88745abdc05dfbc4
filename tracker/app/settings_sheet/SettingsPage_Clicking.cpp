// The Clicking page: controls, arrows, check boxes, control modes and the blink texts.
#include "SettingsPage_Clicking.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ClassicLocale.h"
#include "Settings.h"
#include "StepSpinValue.h"
#include "UpDownControl.h"

namespace vistrel {
namespace {

// Limits of the blink times, tenths of a second.
struct TenthsLimits {
  // Inclusive bounds that StepTenths applies with std::clamp after each step.
  std::int32_t min;
  std::int32_t max;
};
// The single-click and cancel times keep at least one tenth; only the double-click time may reach
// 0. All three stop at 20 tenths, that is 2.0 s.
constexpr TenthsLimits kPrimaryTime{1, 20};
constexpr TenthsLimits kSecondaryTime{0, 20};
constexpr TenthsLimits kCancelTime{1, 20};

// Turns a count of tenths into seconds with one decimal, for example 12 into "1.2" and 0 into
// "0.0".
std::string Tenths(std::int64_t tenths) {
  return FormatClassic("%0.1lf", static_cast<double>(tenths) / 10.0);
}

// A real as the value texts show it: up to 15 significant digits.
QString RealText(double value) { return QString::fromStdString(FormatClassic("%.15g", value)); }

// The value texts are read-only and take no focus, so a value changes only through its arrows,
// whose handlers write the options copy.
QLineEdit* MakeValueText(QWidget* parent) {
  auto* text = new QLineEdit(parent);
  text->setReadOnly(true);
  text->setAlignment(Qt::AlignRight);
  text->setFocusPolicy(Qt::NoFocus);
  return text;
}

// One blink time arrow: +1 for the increasing arrow, -1 (never below 0) for the other, then the
// row's limits.
void StepTenths(std::int32_t& field, TenthsLimits limits, int delta) {
  // A negative delta adds one tenth and a positive one takes one away; a zero delta only applies
  // the clamp.
  if (delta < 0) {
    ++field;
  } else if (delta > 0) {
    // A field already at 0 or below becomes 0 rather than going further down before the clamp.
    field = field > 0 ? field - 1 : 0;
  }
  // Example for the primary row: at 20, delta -1 gives 21, clamped back to 20; at 1, delta +1
  // gives 0, raised to the row's minimum of 1.
  field = std::clamp(field, limits.min, limits.max);
}

}  // namespace

// Reads the options copy, not the page's members, so the texts follow the blink arrows at once.
// Example: primary 5, secondary 3 with the double click on and cancel 4 give "0.5", "0.8" and
// "1.2"; with the double click off the secondary text stays empty and the cancel text is "0.9".
BlinkTexts ComputeBlinkTexts(const ClickingOptions& clicking) {
  const std::int64_t primary = clicking.Blink_PrimaryTime;
  // The sums are taken in 64 bits, so adding the three 32-bit fields cannot overflow.
  const std::int64_t secondary =
      clicking.Blink_EnableSecondaryClick ? std::int64_t{clicking.Blink_SecondaryTime} : 0;
  BlinkTexts texts;
  texts.primary = Tenths(primary);
  if (clicking.Blink_EnableSecondaryClick) texts.secondary = Tenths(primary + secondary);
  texts.cancel = Tenths(primary + secondary + clicking.Blink_CancelTime);
  return texts;
}

// Builds every control up front and registers each under the resource id that ApplyControlModes
// and ApplySecondaryTimeMode name, so an id changed here must change in those lists too.
SettingsPage_Clicking::SettingsPage_Clicking(Settings& sheet)
    : SettingsPageTemplate(1247, "IDD_SettingsPage_Clicking", sheet) {
  // Only these eleven ids (labels, group boxes and check boxes) are translated by Translate; the
  // value texts and arrows get no translated text.
  controlNames = {{1634, "IDC_chkAudibleFeedback"},
                  {1618, "IDC_chkBlinkBothEyesRequired"},
                  {1607, "IDC_chkBlinkSecondaryTime"},
                  {1635, "IDC_grpBlink"},
                  {1640, "IDC_grpClickDelay"},
                  {1556, "IDC_grpDwell"},
                  {1639, "IDC_grpZoomFactor"},
                  {1638, "IDC_txtBlinkCancelTimeLabel"},
                  {1636, "IDC_txtBlinkPrimaryTimeLabel"},
                  {1643, "IDC_txtDwellAreaLabel"},
                  {1645, "IDC_txtDwellTimeLabel"}};

  // A row of a grid: label (or check box), value text, arrows.
  auto addRow = [this](QGridLayout* grid, int row, QWidget* label, int textId, const char* textName,
                       int arrowsId, const char* arrowsName,
                       void (SettingsPage_Clicking::*handler)(int)) {
    // The grid was installed on its group box, so its parent widget is that box and the row's text
    // and arrows become the box's children.
    QWidget* box = grid->parentWidget();
    auto* text = Register(textId, textName, MakeValueText(box));
    auto* arrows = Register(arrowsId, arrowsName, new UpDownControl(Qt::Horizontal, box));
    // Each row's arrows call their own handler with the step's delta.
    connect(arrows, &UpDownControl::deltaPos, this, handler);
    grid->addWidget(label, row, 0);
    grid->addWidget(text, row, 1);
    grid->addWidget(arrows, row, 2);
    return text;
  };

  blinkGroup_ = Register(1635, "IDC_grpBlink", new QGroupBox("Blink", this));
  auto* blinkGrid = new QGridLayout(blinkGroup_);
  auto* primaryLabel =
      Register(1636, "IDC_txtBlinkPrimaryTimeLabel", new QLabel("Sincle Click (sec)", blinkGroup_));
  primaryText_ = addRow(blinkGrid, 0, primaryLabel, 1681, "IDC_txtBlinkPrimaryTime", 1628,
                        "IDC_spnBlinkPrimaryTime", &SettingsPage_Clicking::OnPrimaryTimeArrow);
  secondaryCheck_ =
      Register(1607, "IDC_chkBlinkSecondaryTime", new QCheckBox("Double Click (sec)", blinkGroup_));
  // The double-click row uses its check box as the label, so that box both labels the row and
  // switches the secondary click on or off.
  secondaryText_ =
      addRow(blinkGrid, 1, secondaryCheck_, 1682, "IDC_txtBlinkSecondaryTime", 1627,
             "IDC_spnBlinkSecondaryTime", &SettingsPage_Clicking::OnSecondaryTimeArrow);
  auto* cancelLabel =
      Register(1638, "IDC_txtBlinkCancelTimeLabel", new QLabel("Cancel Time (sec)", blinkGroup_));
  cancelText_ = addRow(blinkGrid, 2, cancelLabel, 1683, "IDC_txtBlinkCancelTime", 1626,
                       "IDC_spnBlinkCancelTime", &SettingsPage_Clicking::OnCancelTimeArrow);
  bothEyesCheck_ = Register(1618, "IDC_chkBlinkBothEyesRequired",
                            new QCheckBox("Both Eyes Required", blinkGroup_));
  // The both-eyes check box spans all three columns of the fourth row.
  blinkGrid->addWidget(bothEyesCheck_, 3, 0, 1, 3);

  dwellGroup_ = Register(1556, "IDC_grpDwell", new QGroupBox("Dwell", this));
  auto* dwellGrid = new QGridLayout(dwellGroup_);
  dwellAreaText_ = addRow(
      dwellGrid, 0, Register(1643, "IDC_txtDwellAreaLabel", new QLabel("Area (mm)", dwellGroup_)),
      1684, "IDC_txtDwellArea", 1619, "IDC_spnDwellArea", &SettingsPage_Clicking::OnDwellAreaArrow);
  dwellTimeText_ = addRow(
      dwellGrid, 1, Register(1645, "IDC_txtDwellTimeLabel", new QLabel("Time (sec)", dwellGroup_)),
      1685, "IDC_txtDwellTime", 1620, "IDC_spnDwellTime", &SettingsPage_Clicking::OnDwellTimeArrow);

  auto* zoomGroup = Register(1639, "IDC_grpZoomFactor", new QGroupBox("Zoom Factor", this));
  auto* zoomGrid = new QGridLayout(zoomGroup);
  // The zoom and delay rows put an empty widget in the label column, since their group titles name
  // the value.
  zoomText_ = addRow(zoomGrid, 0, new QWidget(zoomGroup), 1675, "IDC_txtZoomFactor", 1138,
                     "IDC_spnZoomFactor", &SettingsPage_Clicking::OnZoomFactorArrow);

  auto* delayGroup = Register(1640, "IDC_grpClickDelay", new QGroupBox("Click Delay (sec)", this));
  auto* delayGrid = new QGridLayout(delayGroup);
  clickDelayText_ = addRow(delayGrid, 0, new QWidget(delayGroup), 1676, "IDC_txtClickDelay", 1641,
                           "IDC_spnClickDelay", &SettingsPage_Clicking::OnClickDelayArrow);

  audibleCheck_ = Register(1634, "IDC_chkAudibleFeedback", new QCheckBox("Audible Feedback", this));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(blinkGroup_);
  layout->addWidget(dwellGroup_);
  auto* lower = new QHBoxLayout;
  lower->addWidget(zoomGroup);
  lower->addWidget(delayGroup);
  layout->addLayout(lower);
  layout->addWidget(audibleCheck_);
  layout->addStretch(1);

  // All three boxes share OnCheckBox, which reads all of them at once. clicked comes from the user
  // and not from setChecked in ExchangeData, so loading the controls never writes back into the
  // options copy.
  for (QCheckBox* box : {secondaryCheck_, bothEyesCheck_, audibleCheck_}) {
    connect(box, &QCheckBox::clicked, this, &SettingsPage_Clicking::OnCheckBox);
  }
}

void SettingsPage_Clicking::OnInitDialog() {
  // The base applies the control modes first, then the texts are translated and the controls
  // loaded. InitDialog has already set hasWindow, so OptionsToControls does its work here.
  SettingsPageTemplate::OnInitDialog();
  Translate();
  OptionsToControls();
}

void SettingsPage_Clicking::OptionsToControls() {
  // Before the first show the controls stay as built; OnInitDialog loads them later.
  if (!hasWindow()) return;
  const ClickingOptions& clicking = Options().clicking;
  zoomFactor_ = static_cast<std::uint32_t>(clicking.Click_ZoomFactor);
  // Click_Delay is kept in milliseconds and Dwell_Time in tenths of a second, so 250 becomes 0.25
  // s and 15 becomes 1.5 s. The blink times have no members and are read from the copy when the
  // texts are built.
  clickDelaySeconds_ = clicking.Click_Delay / 1000.0;
  dwellArea_ = static_cast<std::uint32_t>(clicking.Dwell_BoxSize);
  dwellTimeSeconds_ = clicking.Dwell_Time / 10.0;
  audibleFeedback_ = clicking.Click_AudibleFeedback ? 1 : 0;
  bothEyesRequired_ = clicking.Blink_BothEyesRequired ? 1 : 0;
  secondaryEnabled_ = clicking.Blink_EnableSecondaryClick ? 1 : 0;
  ExchangeData(false);
}

void SettingsPage_Clicking::ExchangeData(bool fromControls) {
  if (fromControls) {
    audibleFeedback_ = audibleCheck_->isChecked() ? 1 : 0;
    bothEyesRequired_ = bothEyesCheck_->isChecked() ? 1 : 0;
    secondaryEnabled_ = secondaryCheck_->isChecked() ? 1 : 0;
  } else {
    zoomText_->setText(QString::number(zoomFactor_));
    clickDelayText_->setText(RealText(clickDelaySeconds_));
    dwellAreaText_->setText(QString::number(dwellArea_));
    dwellTimeText_->setText(RealText(dwellTimeSeconds_));
    audibleCheck_->setChecked(audibleFeedback_ != 0);
    bothEyesCheck_->setChecked(bothEyesRequired_ != 0);
    secondaryCheck_->setChecked(secondaryEnabled_ != 0);
  }

  // Runs after the check boxes are settled on either path, so the secondary time's mode follows
  // the box as it now stands.
  ApplySecondaryTimeMode();

  // On both paths the texts come from the copy as it is now. Inside OnCheckBox the copy has not
  // yet taken the new check state at this point.
  const BlinkTexts texts = ComputeBlinkTexts(Options().clicking);
  primaryText_->setText(QString::fromStdString(texts.primary));
  secondaryText_->setText(QString::fromStdString(texts.secondary));
  cancelText_->setText(QString::fromStdString(texts.cancel));
}

void SettingsPage_Clicking::ApplySecondaryTimeMode() {
  // Example: with a row mode of 0 and the box unchecked the result is kControlDisabled; any
  // nonzero row mode is used as it is, checked or not.
  const std::int32_t doubleClickMode = Mode(kClicking_DoubleClick);
  const std::int32_t secondaryMode =
      secondaryCheck_->isChecked() || doubleClickMode != 0 ? doubleClickMode : kControlDisabled;
  SetModes(secondaryMode, {1627, 1682});
}

// The blink times are stepped directly in the options copy, in tenths, with no member in between;
// ExchangeData then rebuilds all three cumulative texts.
void SettingsPage_Clicking::OnPrimaryTimeArrow(int delta) {
  StepTenths(Options().clicking.Blink_PrimaryTime, kPrimaryTime, delta);
  ExchangeData(false);
}

void SettingsPage_Clicking::OnSecondaryTimeArrow(int delta) {
  StepTenths(Options().clicking.Blink_SecondaryTime, kSecondaryTime, delta);
  ExchangeData(false);
}

void SettingsPage_Clicking::OnCancelTimeArrow(int delta) {
  StepTenths(Options().clicking.Blink_CancelTime, kCancelTime, delta);
  ExchangeData(false);
}

void SettingsPage_Clicking::OnZoomFactorArrow(int delta) {
  // The member is stepped within 2 to 10 and then written to the copy, so member and copy agree
  // after every arrow.
  zoomFactor_ = static_cast<std::uint32_t>(StepSpinValue(zoomFactor_, 2, 10, 1, 1, delta));
  Options().clicking.Click_ZoomFactor = static_cast<std::int32_t>(zoomFactor_);
  ExchangeData(false);
}

void SettingsPage_Clicking::OnDwellAreaArrow(int delta) {
  // The dwell area is stepped within 5 to 50 mm, the same way as the zoom factor.
  dwellArea_ = static_cast<std::uint32_t>(StepSpinValue(dwellArea_, 5, 50, 1, 1, delta));
  Options().clicking.Dwell_BoxSize = static_cast<std::int32_t>(dwellArea_);
  ExchangeData(false);
}

void SettingsPage_Clicking::OnClickDelayArrow(int delta) {
  // The delay is stepped in seconds within 0 to 1.0 and stored truncated to whole milliseconds, so
  // 0.25 s becomes 250.
  clickDelaySeconds_ = StepSpinValue(clickDelaySeconds_, 0.0, 1.0, 0.002, 0.001, delta);
  Options().clicking.Click_Delay = static_cast<std::int32_t>(std::trunc(clickDelaySeconds_ * 1000));
  ExchangeData(false);
}

void SettingsPage_Clicking::OnDwellTimeArrow(int delta) {
  // The dwell time moves within 0.2 to 5.0 s and is stored truncated to tenths, so 1.5 s becomes
  // 15.
  dwellTimeSeconds_ = StepSpinValue(dwellTimeSeconds_, 0.2, 5.0, 0.1, 0.1, delta);
  Options().clicking.Dwell_Time = static_cast<std::int32_t>(std::trunc(dwellTimeSeconds_ * 10));
  ExchangeData(false);
}

void SettingsPage_Clicking::OnCheckBox() {
  // Reads all three boxes into the members, whichever one was clicked, and reapplies the secondary
  // time's mode from the new check state.
  ExchangeData(true);
  ClickingOptions& clicking = Options().clicking;
  clicking.Blink_BothEyesRequired = bothEyesRequired_ != 0;
  clicking.Click_AudibleFeedback = audibleFeedback_ != 0;
  clicking.Blink_EnableSecondaryClick = secondaryEnabled_ != 0;
  // The blink texts depend on the secondary click; show them for the new state.
  ExchangeData(false);
}

bool SettingsPage_Clicking::IsModified() const {
  const ClickingOptions& copy = Options().clicking;
  const ClickingOptions& live = LiveBlock().clicking;
  // Click_Method is compared too, though no control of this page edits it, so a difference there
  // also sets this page's modified mark.
  return copy.Blink_BothEyesRequired != live.Blink_BothEyesRequired ||
         copy.Blink_CancelTime != live.Blink_CancelTime ||
         copy.Blink_PrimaryTime != live.Blink_PrimaryTime ||
         copy.Blink_SecondaryTime != live.Blink_SecondaryTime ||
         copy.Blink_EnableSecondaryClick != live.Blink_EnableSecondaryClick ||
         copy.Click_AudibleFeedback != live.Click_AudibleFeedback ||
         copy.Click_Delay != live.Click_Delay || copy.Click_Method != live.Click_Method ||
         copy.Click_ZoomFactor != live.Click_ZoomFactor ||
         copy.Dwell_BoxSize != live.Dwell_BoxSize || copy.Dwell_Time != live.Dwell_Time;
}

void SettingsPage_Clicking::ApplyControlModes() {
  // Each row's arrows, value text and label share one DisableControls entry of the live block.
  const std::int32_t single = Mode(kClicking_SingleClick);
  const std::int32_t doubleClick = Mode(kClicking_DoubleClick);
  const std::int32_t cancel = Mode(kClicking_CancelTime);
  const std::int32_t dwellArea = Mode(kClicking_DwellArea);
  const std::int32_t dwellTime = Mode(kClicking_DwellTime);
  const std::int32_t bothEyes = Mode(kClicking_BothEyesRequired);
  SetModes(single, {1628, 1681, 1636});
  // The double-click entry also governs check box 1607; the later ApplySecondaryTimeMode only
  // adjusts the arrows and text.
  SetModes(doubleClick, {1607, 1627, 1682});
  SetModes(cancel, {1626, 1683, 1638});
  SetModes(dwellArea, {1619, 1684, 1643});
  SetModes(dwellTime, {1620, 1685, 1645});
  SetModes(Mode(kClicking_ZoomFactor), {1138, 1675, 1639});
  // The dwell group box takes the rows' mode only when both rows agree, for example both hidden
  // hides the box as well; differing modes leave it kControlShown.
  SetModes(dwellArea == dwellTime ? dwellTime : kControlShown, {1556});

  // The blink group follows its rows only when all of them agree. In advanced mode the both-eyes
  // entry must agree too; in basic mode that check box is hidden and left out of the test.
  const bool blinkRowsAgree = single == doubleClick && single == cancel;
  if (advancedMode()) {
    SetModes(Mode(kClicking_ClickDelay), {1640, 1641, 1676});
    SetModes(Mode(kClicking_AudibleFeedback), {1634});
    SetModes(bothEyes, {1618});
    SetModes(blinkRowsAgree && single == bothEyes ? single : kControlShown, {1635});
  } else {
    // Basic mode hides the click delay group with its arrows and text, the audible feedback and
    // the both-eyes check box, whatever their live modes say.
    SetModes(kControlHidden, {1640, 1641, 1676, 1634, 1618});
    SetModes(blinkRowsAgree ? single : kControlShown, {1635});
  }
  // The double-click row's mode alone would enable the secondary time while the double click is
  // off; its check box has the last word, as in the data exchange.
  if (hasWindow()) ApplySecondaryTimeMode();
}

}  // namespace vistrel
