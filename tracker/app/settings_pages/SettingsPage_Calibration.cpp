// The Calibration page: calibration options, the sheet user's scores, the live view and
// calibrating from the page.
#include "SettingsPage_Calibration.h"

#include <SondrelAPI/Calibration.h>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "CVideoCap.h"
#include "ClassicLocale.h"
#include "ImageControl.h"
#include "Settings.h"
#include "Sondrel2Binding.h"
#include "StepSpinValue.h"
#include "UpDownControl.h"

namespace vistrel {
namespace {

// An invalid score shows as an empty label rather than a number. A valid one gets one decimal in
// the classic locale, so 0.43 shows as "0.4".
QString Score(bool valid, double score) {
  return valid ? QString::fromStdString(FormatClassic("%0.1lf", score)) : QString();
}

}  // namespace

// Walks the text once, keeping digits and only the first point. Every dropped character whose
// index lies below caret is counted. Example: "6.5.0x" with caret 4 gives "6.50" and
// removedBeforeCaret 1, because only the second point (index 3) fell before the caret.
DistanceTextFilter FilterDistanceText(const std::string& typed, int caret) {
  DistanceTextFilter filtered;
  bool point = false;
  for (int index = 0; index < static_cast<int>(typed.size()); ++index) {
    const char c = typed[static_cast<std::size_t>(index)];
    const bool keep = (c >= '0' && c <= '9') || (c == '.' && !point);
    if (c == '.' && keep) point = true;
    if (keep) {
      filtered.text += c;
    } else if (index < caret) {
      ++filtered.removedBeforeCaret;
    }
  }
  return filtered;
}

// The test is strictly greater, so exactly 10 cm off is still in range. With a set-up distance of
// 65, a typed 75 passes and 75.1 is out of range.
bool DistanceOutOfRange(float distanceCm, double setUpDistanceCm) {
  return std::fabs(distanceCm - setUpDistanceCm) > 10.0;
}

// userName_ is a reference bound to the sheet's user name string. Later reads follow any change to
// that string, and the sheet must outlive the page.
SettingsPage_Calibration::SettingsPage_Calibration(Settings& sheet, SettingsPageServices& services)
    : SettingsPageTemplate(1246, "IDD_SettingsPage_Calibration", sheet),
      services_(services),
      userName_(sheet.userName()) {
  controlNames = {{1630, "IDC_CurrentScoresRightLabel"}, {1627, "IDC_btnCalibrate"},
                  {1619, "IDC_btnCalibrateDistance"},    {1611, "IDC_btnViewFullsize"},
                  {1625, "IDC_grpCurrentScores"},        {1626, "IDC_grpCalibrateDistance"},
                  {1624, "IDC_grpTargetTime"},           {1629, "IDC_txtCurrentScoresLeftLabel"}};

  // The target time text is read-only, so the only way to change the target time is the arrows,
  // whose deltaPos reaches OnTargetTimeArrow.
  auto* targetGroup = Register(1624, "IDC_grpTargetTime", new QGroupBox("Target Time (sec)", this));
  auto* targetRow = new QHBoxLayout(targetGroup);
  targetTimeText_ = Register(1672, "IDC_txtTargetTime", new QLineEdit(targetGroup));
  targetTimeText_->setReadOnly(true);
  targetTimeText_->setAlignment(Qt::AlignRight);
  auto* arrows = Register(1632, "IDC_spnTargetTime", new UpDownControl(Qt::Vertical, targetGroup));
  connect(arrows, &UpDownControl::deltaPos, this, &SettingsPage_Calibration::OnTargetTimeArrow);
  targetRow->addWidget(targetTimeText_);
  targetRow->addWidget(arrows);

  // The list is filled in OnInitDialog, in the order of Calibration_Style, so a list index and a
  // style value are the same number.
  styleList_ = Register(1631, "IDC_cmbCalibrationType", new QComboBox(this));
  connect(styleList_, &QComboBox::activated, this, &SettingsPage_Calibration::OnStyleSelected);

  auto* distanceGroup =
      Register(1626, "IDC_grpCalibrateDistance", new QGroupBox("Calibrate Distance", this));
  auto* distanceRow = new QHBoxLayout(distanceGroup);
  distanceEdit_ = Register(1628, "IDC_edtUserDistance", new QLineEdit(distanceGroup));
  // textEdited fires only for the user's typing, not for setText. That is why OnDistanceEdited can
  // rewrite the text without re-entering itself.
  connect(distanceEdit_, &QLineEdit::textEdited, this, &SettingsPage_Calibration::OnDistanceEdited);
  // The page watches the edit's events itself so that eventFilter sees the edit losing focus.
  distanceEdit_->installEventFilter(this);
  distanceRow->addWidget(distanceEdit_);
  distanceRow->addWidget(
      Register(1744, "IDC_txtUserDistanceUnit", new QLabel("(cm)", distanceGroup)));

  auto* calibrate = Register(1627, "IDC_btnCalibrate", new QPushButton("Calibrate", this));
  auto* fullSize = Register(1611, "IDC_btnViewFullsize", new QPushButton("View Fullsize", this));
  connect(calibrate, &QPushButton::clicked, this, &SettingsPage_Calibration::OnCalibrate);
  connect(fullSize, &QPushButton::clicked, this, [this] { services_.ShowFullSizeImage(*this); });

  liveView_ = Register(1017, "IDC_frmImage", new ImageControl(this));
  liveView_->setMinimumSize(160, 120);

  auto* scores = Register(1625, "IDC_grpCurrentScores", new QGroupBox("Current Scores", this));
  auto* scoreGrid = new QGridLayout(scores);
  scoreGrid->addWidget(Register(1629, "IDC_txtCurrentScoresLeftLabel", new QLabel("Left:", scores)),
                       0, 0);
  leftScore_ = Register(1691, "IDC_txtCurrentScoresLeft", new QLabel(scores));
  scoreGrid->addWidget(leftScore_, 0, 1);
  scoreGrid->addWidget(Register(1630, "IDC_CurrentScoresRightLabel", new QLabel("Right:", scores)),
                       1, 0);
  rightScore_ = Register(1634, "IDC_txtCurrentScoresRight", new QLabel(scores));
  scoreGrid->addWidget(rightScore_, 1, 1);

  // The options stack in column 0. The live view spans rows 0 to 2 of column 1, and the buttons
  // sit below it. The stretch on row 4 keeps everything at the top.
  auto* layout = new QGridLayout(this);
  layout->addWidget(targetGroup, 0, 0);
  layout->addWidget(styleList_, 1, 0);
  layout->addWidget(distanceGroup, 2, 0);
  layout->addWidget(scores, 3, 0);
  layout->addWidget(liveView_, 0, 1, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(calibrate);
  buttons->addWidget(fullSize);
  layout->addLayout(buttons, 3, 1);
  layout->setRowStretch(4, 1);
}

// Translate runs before the styles are added, and the styles are added before OptionsToControls.
// OptionsToControls selects by index, so it needs the list filled first.
void SettingsPage_Calibration::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  Translate();
  for (const char* key : {"CAL_STYLE_5_POINT", "CAL_STYLE_9_POINT", "CAL_STYLE_16_POINT"}) {
    styleList_->addItem(QString::fromStdString(Text(key)));
  }
  OptionsToControls();
}

// The four Calibrate_ reads must sit between the two Load calls. Moving ResumeFrameThread above
// the second Load would let frames run on the sheet user's calibration. Parking goes through the
// host; resuming goes through the services.
EyeScores SettingsPage_Calibration::SheetUsersScores() {
  const UserCalibrations& calibrations = sheet().context().calibrations;
  host().ParkFrameThread();
  calibrations.Load(userName_);
  EyeScores scores;
  scores.leftMm = Calibrate_CurrentLeftScore();
  scores.rightMm = Calibrate_CurrentRightScore();
  scores.left = Calibrate_CurrentLeftValid();
  scores.right = Calibrate_CurrentRightValid();
  calibrations.Load(sheet().context().currentUserName);
  services_.ResumeFrameThread();
  return scores;
}

void SettingsPage_Calibration::OptionsToControls() {
  if (!hasWindow()) return;
  // Every call parks the frame thread briefly, because the scores are read through
  // SheetUsersScores.
  const EyeScores scores = SheetUsersScores();
  leftScore_->setText(Score(scores.left, scores.leftMm));
  rightScore_->setText(Score(scores.right, scores.rightMm));

  const LiveOptions& copy = Options();
  // distanceCm_ holds the last distance that parsed, so OnDistanceEdited can fall back on it.
  // Example: 65 formats as "65.0 cm", and the filter drops the space, "c" and "m", leaving "65.0".
  distanceCm_ = static_cast<float>(copy.CustomParams_UserDistance);
  // The edit keeps digits and one point only, so the unit of the text stays outside it.
  distanceEdit_->setText(QString::fromStdString(
      FilterDistanceText(FormatClassic("%2.1lf cm", copy.CustomParams_UserDistance), 0).text));
  // The option counts tenths of a second, so a stored 25 shows as 2.5 seconds.
  targetTimeSeconds_ = copy.calibration.Calibration_TargetTime / 10.0;
  const std::int32_t style = copy.calibration.Calibration_Style;
  // A stored style outside the list leaves no selection at all rather than being clamped.
  styleList_->setCurrentIndex(style >= 0 && style < styleList_->count() ? style : -1);
  ShowTargetTime();
}

void SettingsPage_Calibration::ShowTargetTime() {
  // %.15g prints the shortest form without trailing zeros: 2.5 shows as "2.5" and 3 as "3".
  targetTimeText_->setText(QString::fromStdString(FormatClassic("%.15g", targetTimeSeconds_)));
}

void SettingsPage_Calibration::OnTargetTimeArrow(int delta) {
  // The seconds value is stepped with the bounds and steps passed here. The option then stores it
  // truncated to whole tenths, so any remainder below a tenth is dropped.
  targetTimeSeconds_ = StepSpinValue(targetTimeSeconds_, 0.2, 10.0, 0.1, 0.1, delta);
  Options().calibration.Calibration_TargetTime =
      static_cast<std::int32_t>(std::trunc(targetTimeSeconds_ * 10));
  ShowTargetTime();
}

void SettingsPage_Calibration::OnStyleSelected() {
  // activated fires only on a user choice. The index is stored directly as the style because of
  // how the list was filled.
  Options().calibration.Calibration_Style = styleList_->currentIndex();
}

void SettingsPage_Calibration::OnDistanceEdited() {
  const std::string typed = distanceEdit_->text().toStdString();
  const int caret = distanceEdit_->cursorPosition();
  const DistanceTextFilter filtered = FilterDistanceText(typed, caret);
  // The text is rewritten only when filtering changed it. The caret then moves back by the removed
  // count. Example: typing "a" into "65" after the 6 gives "6a5" with caret 2, which becomes "65"
  // with caret 1.
  if (filtered.text != typed) {
    distanceEdit_->setText(QString::fromStdString(filtered.text));
    distanceEdit_->setCursorPosition(caret - filtered.removedBeforeCaret);
  }
  // When the text does not scan as a float, such as an empty text or ".", distanceCm_ keeps its
  // previous value. The option is written with that value anyway.
  float distance = distanceCm_;
  if (ScanClassic(filtered.text.c_str(), "%f", &distance) == 1) distanceCm_ = distance;
  Options().CustomParams_UserDistance = distanceCm_;
}

void SettingsPage_Calibration::OnDistanceFocusLost() {
  // The question itself takes the focus away; one question at a time.
  if (askingRestart_) return;
  const double setUp = services_.Camera().storedChoice()->Distance;
  if (!DistanceOutOfRange(distanceCm_, setUp)) return;
  // askingRestart_ is set only for the duration of RequestRestart. This lets the focus-out caused
  // by the question return at the top.
  askingRestart_ = true;
  const bool restarting =
      sheet().RequestRestart(sectionName(), "OutOfRangeMessage", Settings::Restart::kCamera);
  askingRestart_ = false;
  // When the restart is accepted, the edit keeps the typed distance.
  if (restarting) return;
  // Otherwise the edit shows the set-up distance with one decimal, so 65 becomes "65.0".
  // OnDistanceEdited is called by hand because setText does not emit textEdited; the call brings
  // distanceCm_ and the option back in line.
  distanceEdit_->setText(QString::fromStdString(FormatClassic("%.1f", setUp)));
  OnDistanceEdited();
}

bool SettingsPage_Calibration::eventFilter(QObject* watched, QEvent* event) {
  // Focus moving to a popup, such as the edit's context menu, does not count as leaving the edit.
  // Every event still reaches the base filter.
  if (watched == distanceEdit_ && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    OnDistanceFocusLost();
  }
  return SettingsPageTemplate::eventFilter(watched, event);
}

void SettingsPage_Calibration::OnCalibrate() {
  LiveOptions& copy = Options();
  Sondrel2Binding& library = services_.DeviceLibrary();
  // The eye radii are measured only when the library is bound and has the entry. They are stored
  // only on a zero result; otherwise the copy keeps its earlier radii.
  if (library.isBound() && library.entries().SondrelDevice_CalibrateEyeRadius != nullptr) {
    float leftCm = 0.0f;
    float rightCm = 0.0f;
    if (library.entries().SondrelDevice_CalibrateEyeRadius(
            library.device(), static_cast<float>(copy.CustomParams_UserDistance), &leftCm,
            &rightCm) == 0) {
      copy.CustomParams_EyeRadiusLeft = leftCm;
      copy.CustomParams_EyeRadiusRight = rightCm;
    }
  }
  // The eye centres are stored whether or not the radii step ran.
  services_.StoreCalibrationEyeCentres();

  CalibrationScreenSetup screen;
  screen.previous = SheetUsersScores();
  screen.setup = UserCalibrations::SetupFrom(copy.calibration, copy.processing,
                                             CalibrationStartMode::kSettingsPage);
  screen.user = userName_;
  // Any end code but kCalibrationFinished leaves without saving, including -1 when the screen
  // could not be set up.
  if (services_.RunCalibrationScreen(*this, screen) != kCalibrationFinished) return;

  // The save runs with the frame thread parked. OptionsToControls comes only after the resume,
  // because it parks the thread again itself. The notice about a failed save comes after the
  // scores are refreshed.
  host().ParkFrameThread();
  const UserCalibrations& calibrations = sheet().context().calibrations;
  const bool saved = calibrations.Save(userName_);
  services_.ResumeFrameThread();
  OptionsToControls();
  if (!saved) services_.TellCalibrationNotSaved(*this, calibrations.File(userName_));
}

// Only the three options this page edits are compared. The eye radii that OnCalibrate writes into
// the copy do not count as a modification here.
bool SettingsPage_Calibration::IsModified() const {
  const LiveOptions& copy = Options();
  const LiveOptions& live = LiveBlock();
  return copy.calibration.Calibration_Style != live.calibration.Calibration_Style ||
         copy.calibration.Calibration_TargetTime != live.calibration.Calibration_TargetTime ||
         copy.CustomParams_UserDistance != live.CustomParams_UserDistance;
}

void SettingsPage_Calibration::ApplyControlModes() {
  // Each mode is applied to every control listed with it. For example, the target time mode covers
  // the arrows, the text and their group.
  SetModes(Mode(kCalibration_TargetTime), {1632, 1672, 1624});
  SetModes(Mode(kCalibration_CalibrationType), {1631});
  SetModes(Mode(kCalibration_ViewFullSize), {1611});
  SetModes(Mode(kCalibration_Calibrate), {1627});
  SetModes(Mode(kCalibration_Distance_Calibrate), {1626, 1628, 1744, 1619});
}

int SettingsPage_Calibration::OnTrackerUpdate(FrameState& frame) {
  // The live view is redrawn only on frames that carry a new image. The base runs on every frame.
  if (frame.imageReady) services_.DrawLiveImage(*liveView_);
  return SettingsPageTemplate::OnTrackerUpdate(frame);
}

}  // namespace vistrel
