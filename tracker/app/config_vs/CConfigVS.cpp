// The video hardware configuration dialog.
#include "CConfigVS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "ClassicLocale.h"

namespace vistrel {
namespace {

// Device descriptions longer than this many bytes are cut to it before StoreResults writes
// CurrentDevName.
constexpr std::size_t kMaxDeviceNameBytes = 127;
constexpr int kSixteenMm = 1;       // the lens list's default entry
constexpr int kFiftyToSixtyCm = 0;  // the distance list's default entry

// Each control carries its resource name as objectName, which ties it to its entry in the language
// section and lets findChild locate it by that name.
QLabel* Label(const char* text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Read-only fields hold the computed results; editable ones take the typed lens, distance and
// manual field of view. All are capped at 90 pixels wide.
QLineEdit* Field(const char* name, QWidget* parent, bool readOnly = false) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setReadOnly(readOnly);
  field->setMaximumWidth(90);
  return field;
}

QGroupBox* Group(const char* title, const char* name, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(name);
  return group;
}

// Keeps its place in the layout while hidden, so that showing it never moves the others.
void KeepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

// Parses with the classic locale, so the decimal point is '.' whatever the user's locale. Text
// that does not scan as one number, such as an empty field, reads as 0.0, so a cleared Other field
// behaves like a typed 0.
double ReadNumber(const QLineEdit* field) {
  double value = 0.0;
  return ScanClassic(field->text().toUtf8().constData(), "%lf", &value) == 1 ? value : 0.0;
}

// %g drops trailing zeros: 0.0 shows as "0", and a 2.0 cm lens, passed in as 20 mm, shows as "20".
void ShowNumber(QLineEdit* field, double value) {
  field->setText(QString::fromStdString(FormatClassic("%g", value)));
}

// Results always show one decimal: 0 becomes "0.0", and 148.2624 mm divided by 10 becomes "14.8".
void ShowResult(QLineEdit* field, double value) {
  field->setText(QString::fromStdString(FormatClassic("%2.1lf", value)));
}

}  // namespace

// The order matters. The controls must exist before they are translated. The Other text is read
// before FillLists because it becomes the last entry of both lists. ApplyDeviceOptics needs those
// lists already filled.
CConfigVS::CConfigVS(VideoHardwareSetup setup, QWidget* parent, const Languages& languages)
    : QDialog(parent), setup_(std::move(setup)) {
  setObjectName("IDD_ConfigVS");
  BuildControls();
  TranslateDialog(controlNames_, "IDD_ConfigVS", this, languages);
  otherText_ = QString::fromStdString(languages.GetLanguageText("IDD_ConfigVS", "Other_Text"));
  // An empty or absent translation falls back to "Other", so the last list entry is never blank.
  if (otherText_.isEmpty()) otherText_ = "Other";
  FillLists();
  ApplyDeviceOptics();
  // Hidden fields are measured as they will look when shown, so showing one moves nothing.
  ensurePolished();
  // The one computation that no signal triggers. The selections made while signals were blocked
  // reach the enabled controls, the results and Done here.
  Recompute();
}

void CConfigVS::BuildControls() {
  setWindowTitle(" Vistrel - Configure Video Hardware");

  auto* instructions = Group("Instructions:", "IDC_grpInstructions", this);
  auto* instructionLayout = new QVBoxLayout(instructions);
  // Each pair is the text and the objectName of one instruction label.
  for (const auto& [text, name] :
       {std::pair{"Choose the Vistrel hardware, then the lens and the approximate working "
                  "distance of the camera.",
                  "IDC_txtInstruction1"},
        std::pair{"Use the manual override only when the field of view of the camera is known.",
                  "IDC_txtInstruction2"}}) {
    QLabel* label = Label(text, name, instructions);
    label->setWordWrap(true);
    instructionLayout->addWidget(label);
  }

  hardwareLabel_ = Label("1)  Vistrel Hardware Version:", "IDC_txtHardware", this);
  hardware_ = new QComboBox(this);
  hardware_->setObjectName("IDC_lstHardware");
  lensLabel_ = Label("2)  Lens:", "IDC_txtLens", this);
  lens_ = new QComboBox(this);
  lens_->setObjectName("IDC_lstLens");
  otherLensLabel_ = Label("Other (mm):", "IDC_txtOtherMM", this);
  otherLensMm_ = Field("IDC_txtOtherLensMM", this);
  // Only the Other lens pair keeps its place while hidden. The Other distance pair does not, so
  // hiding it drops its row and the fixed-size dialog shrinks back.
  KeepPlaceWhenHidden(otherLensLabel_);
  KeepPlaceWhenHidden(otherLensMm_);
  distanceLabel_ = Label("3)  Approximate Working Distance:", "IDC_txtDistance", this);
  distance_ = new QComboBox(this);
  distance_->setObjectName("IDC_lstDistance");
  otherDistanceLabel_ = Label("Other (cm):", "IDC_txtOtherCM", this);
  otherDistanceCm_ = Field("IDC_txtOtherDistanceCM", this);

  auto* choice = new QGridLayout;
  choice->addWidget(hardwareLabel_, 0, 0);
  choice->addWidget(hardware_, 0, 1, 1, 3);
  choice->addWidget(lensLabel_, 1, 0);
  choice->addWidget(lens_, 1, 1);
  choice->addWidget(otherLensLabel_, 1, 2);
  choice->addWidget(otherLensMm_, 1, 3);
  choice->addWidget(distanceLabel_, 2, 0);
  choice->addWidget(distance_, 2, 1);
  // This row only while Other, under the other lens so that no column widens.
  choice->addWidget(otherDistanceLabel_, 3, 2);
  choice->addWidget(otherDistanceCm_, 3, 3);

  auto* advanced = Group("Advanced:", "IDC_grpAdvanced", this);
  manualOverride_ = new QCheckBox("Manual override", advanced);
  manualOverride_->setObjectName("IDC_chkOverrideCFOV");
  fovXLabel_ = Label("Horizontal (cm):", "IDC_txtHorizontal2", advanced);
  fovXCm_ = Field("IDC_txtFovX", advanced);
  fovYLabel_ = Label("Vertical (cm):", "IDC_txtVertical2", advanced);
  fovYCm_ = Field("IDC_txtFovY", advanced);
  auto* advancedLayout = new QGridLayout(advanced);
  advancedLayout->addWidget(manualOverride_, 0, 0, 1, 4);
  advancedLayout->addWidget(fovXLabel_, 1, 0);
  advancedLayout->addWidget(fovXCm_, 1, 1);
  advancedLayout->addWidget(fovYLabel_, 1, 2);
  advancedLayout->addWidget(fovYCm_, 1, 3);

  auto* fieldOfView = Group("Field of View:", "IDC_grpComputedFOV", this);
  computedFovX_ = Field("IDC_txtComputedFovX", fieldOfView, true);
  computedFovY_ = Field("IDC_txtComputedFovY", fieldOfView, true);
  auto* fovLayout = new QGridLayout(fieldOfView);
  fovLayout->addWidget(Label("Horizontal (cm):", "IDC_txtHorizontal", fieldOfView), 0, 0);
  fovLayout->addWidget(computedFovX_, 0, 1);
  fovLayout->addWidget(Label("Vertical (cm):", "IDC_txtVertical", fieldOfView), 1, 0);
  fovLayout->addWidget(computedFovY_, 1, 1);

  auto* density = Group("Pixel Density:", "IDC_grpPixelDensity", this);
  densityX_ = Field("IDC_txtDensityX", density, true);
  densityY_ = Field("IDC_txtDensityY", density, true);
  auto* densityLayout = new QGridLayout(density);
  densityLayout->addWidget(Label("Horizontal (pixels/cm):", "IDC_txtHorizontal3", density), 0, 0);
  densityLayout->addWidget(densityX_, 0, 1);
  densityLayout->addWidget(Label("Vertical (pixels/cm):", "IDC_txtVertical3", density), 1, 0);
  densityLayout->addWidget(densityY_, 1, 1);

  auto* results = new QHBoxLayout;
  results->addWidget(fieldOfView);
  results->addWidget(density);

  done_ = new QPushButton("Done", this);
  done_->setObjectName("IDC_cmdDone");
  done_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDC_cmdExit");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(done_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(instructions);
  layout->addLayout(choice);
  layout->addWidget(advanced);
  layout->addLayout(results);
  layout->addLayout(buttons);
  // The dialog takes the height its visible rows need: taller while "Other (cm)" shows.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  for (QComboBox* list : {hardware_, lens_, distance_}) {
    // Every selection change, including one made in code, recomputes unless signals are blocked.
    // That is why FillLists, ApplyDeviceOptics and UpdateControls block them.
    connect(list, &QComboBox::currentIndexChanged, this, &CConfigVS::Recompute);
  }
  connect(manualOverride_, &QCheckBox::toggled, this, &CConfigVS::Recompute);
  for (QLineEdit* field : {fovXCm_, fovYCm_, otherLensMm_, otherDistanceCm_}) {
    // textEdited fires for user edits but not for setText, so ShowNumber filling a field never
    // triggers Recompute.
    connect(field, &QLineEdit::textEdited, this, &CConfigVS::Recompute);
  }
  connect(done_, &QPushButton::clicked, this, [this] {
    // Recomputes first so the stored values match the current text. An incomplete geometry leaves
    // the dialog open with nothing stored.
    Recompute();
    if (!geometry_.complete()) return;
    StoreResults();
    done(kResultDone);
  });
  connect(cancel, &QPushButton::clicked, this, &CConfigVS::reject);
}

void CConfigVS::FillLists() {
  // Blocked so that no Recompute runs against the still-empty lens and distance vectors while the
  // lists fill; the constructor computes once at the end.
  const QSignalBlocker blockHardware(hardware_);
  const QSignalBlocker blockLens(lens_);
  const QSignalBlocker blockDistance(distance_);
  // Only detected rows enter the list, and hardwareRows_ maps back: with rows 2 and 5 detected,
  // list index 1 means table row 5.
  for (int row = 0; row < kDeviceTypeCount; ++row) {
    const DeviceTypeRow& entry = setup_.table[row];
    if (!entry.detected) continue;
    hardwareRows_.push_back(row);
    hardware_->addItem(QString::fromStdString(entry.description));
  }
  // A single detected device is selected for the user. None or several leave the list at -1, so
  // nothing is computed until one is chosen.
  hardware_->setCurrentIndex(hardwareRows_.size() == 1 ? 0 : -1);

  // Values are in cm, so "16 mm" is 1.6. Other must stay last with 0.0, because OtherChosen and
  // ApplyDeviceOptics rely on its position.
  lenses_ = {{"12 mm", 1.2}, {"16 mm", 1.6}, {"25 mm", 2.5}, {"35 mm", 3.5}, {otherText_, 0.0}};
  // Each range is represented by its middle, 55 and 65 cm.
  distances_ = {{"50-60 cm", 55.0}, {"60-70 cm", 65.0}, {otherText_, 0.0}};
  for (const ListEntry& entry : lenses_) lens_->addItem(entry.text);
  for (const ListEntry& entry : distances_) distance_->addItem(entry.text);
  lens_->setCurrentIndex(kSixteenMm);
  distance_->setCurrentIndex(kFiftyToSixtyCm);
  // The typed fields start at "0", so choosing Other before typing gives a value of 0.
  ShowNumber(otherLensMm_, 0.0);
  ShowNumber(otherDistanceCm_, 0.0);
  ShowNumber(fovXCm_, 0.0);
  ShowNumber(fovYCm_, 0.0);
}

void CConfigVS::ApplyDeviceOptics() {
  // Without reported optics, the defaults chosen in FillLists stay.
  if (!setup_.deviceOptics) return;
  const QSignalBlocker blockLens(lens_);
  const QSignalBlocker blockDistance(distance_);
  const DeviceOptics& optics = *setup_.deviceOptics;
  int match = -1;
  // Stopping at i + 1 leaves out Other, so only listed lenses can match, by exact equality with
  // the reported focal length in cm.
  for (std::size_t i = 0; i + 1 < lenses_.size(); ++i) {
    if (lenses_[i].valueCm == optics.lensFocalLengthCm) match = static_cast<int>(i);
  }
  // An unlisted lens selects Other and shows its length in mm, e.g. 2.0 cm as "20".
  if (match < 0) {
    match = static_cast<int>(lenses_.size()) - 1;
    ShowNumber(otherLensMm_, optics.lensFocalLengthCm * 10.0);
  }
  lens_->setCurrentIndex(match);
  // A reported distance of 0 or less keeps 50-60 cm. Any positive one goes into Other as typed,
  // e.g. 70 shows "70"; the listed ranges are not matched against it.
  if (optics.distanceCm > 0.0) {
    distance_->setCurrentIndex(static_cast<int>(distances_.size()) - 1);
    ShowNumber(otherDistanceCm_, optics.distanceCm);
  }
}

int CConfigVS::ChosenRow() const {
  const int index = hardware_->currentIndex();
  // No selection (-1) or an index beyond the map gives -1.
  if (index < 0 || index >= static_cast<int>(hardwareRows_.size())) return -1;
  return hardwareRows_[static_cast<std::size_t>(index)];
}

bool CConfigVS::OtherChosen(const QComboBox* list, const std::vector<ListEntry>& entries) const {
  // With no selection (-1) this is false, so the Other fields hide whenever a list is cleared.
  return list->currentIndex() == static_cast<int>(entries.size()) - 1;
}

double CConfigVS::ChosenValue(const QComboBox* list, const std::vector<ListEntry>& entries) const {
  const int index = list->currentIndex();
  if (index < 0 || index >= static_cast<int>(entries.size())) return 0.0;
  // Other reads the typed field: millimetres for the lens, divided by 10 to get cm ("20" gives
  // 2.0); centimetres for the distance, used as typed.
  if (OtherChosen(list, entries)) {
    return list == lens_ ? ReadNumber(otherLensMm_) / 10.0 : ReadNumber(otherDistanceCm_);
  }
  return entries[static_cast<std::size_t>(index)].valueCm;
}

void CConfigVS::UpdateControls() {
  // Blocked because clearing the lists below would otherwise re-enter Recompute from inside it.
  const QSignalBlocker blockLens(lens_);
  const QSignalBlocker blockDistance(distance_);
  // Everything except the hardware list starts disabled and is enabled below only as the current
  // choice allows.
  for (QWidget* control :
       std::initializer_list<QWidget*>{lensLabel_, lens_, distanceLabel_, distance_,
                                       manualOverride_, fovXLabel_, fovXCm_, fovYLabel_, fovYCm_}) {
    control->setEnabled(false);
  }
  const int row = ChosenRow();
  // A test image never gets a lens or distance: both lists are cleared and stay disabled, leaving
  // only the manual override.
  const bool testImage = row >= 0 && setup_.table[row].kind == kDeviceTestImage;
  if (row >= 0) {
    manualOverride_->setEnabled(true);
    if (testImage) {
      lens_->setCurrentIndex(-1);
      distance_->setCurrentIndex(-1);
    }
  }
  // The checked box counts here only when a device is chosen, since without one it was just
  // disabled. The typed fields then open, and lens and distance are cleared.
  if (manualOverride_->isEnabled() && manualOverride_->isChecked()) {
    for (QWidget* control : {static_cast<QWidget*>(fovXLabel_), static_cast<QWidget*>(fovXCm_),
                             static_cast<QWidget*>(fovYLabel_), static_cast<QWidget*>(fovYCm_)}) {
      control->setEnabled(true);
    }
    lens_->setCurrentIndex(-1);
    distance_->setCurrentIndex(-1);
  } else if (row >= 0 && !testImage) {
    lensLabel_->setEnabled(true);
    lens_->setEnabled(true);
  }
  // The distance list opens only once a lens is selected. After unchecking the override, the lens
  // list is enabled but at -1, so the distance list stays disabled until a lens is picked.
  if (lens_->currentIndex() >= 0 && lens_->isEnabled()) {
    distanceLabel_->setEnabled(true);
    distance_->setEnabled(true);
  }
  const bool otherLens = OtherChosen(lens_, lenses_);
  otherLensLabel_->setVisible(otherLens);
  otherLensMm_->setVisible(otherLens);
  const bool otherDistance = OtherChosen(distance_, distances_);
  otherDistanceLabel_->setVisible(otherDistance);
  otherDistanceCm_->setVisible(otherDistance);
}

void CConfigVS::Recompute() {
  // Controls come first because this may clear lens and distance; the values read afterwards see
  // those lists at -1, which ChosenValue turns into 0.
  UpdateControls();
  VideoHardwareChoiceInputs in;
  const int row = ChosenRow();
  if (row >= 0) {
    const DeviceTypeRow& chosen = setup_.table[row];
    in.hardwareChosen = true;
    in.kind = chosen.kind;
    in.widthPix = chosen.widthPix;
    in.heightPix = chosen.heightPix;
    // A Sumix device is always binned; a library device only when the setup says it bins.
    in.binned =
        chosen.kind == kDeviceSumix || (chosen.kind == kDeviceLibrary && setup_.deviceBinning);
    in.binning = setup_.binning;
  }
  in.manualOverride = manualOverride_->isChecked();
  // The manual fields are read whether or not the override is checked; the flag above is passed
  // along with them.
  in.manualFovXCm = ReadNumber(fovXCm_);
  in.manualFovYCm = ReadNumber(fovYCm_);
  in.lensCm = ChosenValue(lens_, lenses_);
  in.distanceCm = ChosenValue(distance_, distances_);
  geometry_ = ComputeVideoHardwareGeometry(in);
  ShowResults();
}

void CConfigVS::ShowResults() {
  // The geometry holds millimetres and pixels per mm, while the fields show cm and pixels per cm,
  // e.g. 148.2624 mm as "14.8".
  ShowResult(computedFovX_, geometry_.fovXMm / 10.0);
  ShowResult(computedFovY_, geometry_.fovYMm / 10.0);
  ShowResult(densityX_, geometry_.densityXPixPerMm * 10.0);
  ShowResult(densityY_, geometry_.densityYPixPerMm * 10.0);
  done_->setEnabled(geometry_.complete());
}

void CConfigVS::StoreResults() {
  // Outside Run there is nowhere to store, so only a "Done" during Run writes anything.
  if (stored_ == nullptr) return;
  const int row = ChosenRow();
  stored_->CurrentDevID = row >= 0 ? row : kRowNone;
  // The stored lens and distance reach the device library; a choice without them (manual
  // override, test image) keeps the ones stored before, never 0.
  if (geometry_.distanceCm > 0.0) stored_->Distance = geometry_.distanceCm;
  if (geometry_.lensCm > 0.0) stored_->Lens = geometry_.lensCm;
  stored_->ManualOverride = manualOverride_->isChecked() ? 1 : 0;
  stored_->FOVXMM = geometry_.fovXMm;
  stored_->FOVYMM = geometry_.fovYMm;
  std::string name = row >= 0 ? setup_.table[row].description : std::string();
  // Cut at kMaxDeviceNameBytes bytes. Shorter names are stored whole, and with no device chosen
  // the stored name is empty.
  if (name.size() > kMaxDeviceNameBytes) name.resize(kMaxDeviceNameBytes);
  stored_->CurrentDevName = name;
}

int CConfigVS::Run(VideoCapSettings& stored) {
  // stored_ points at the caller's settings only for the modal run and is cleared when exec
  // returns.
  stored_ = &stored;
  const int result = exec();
  stored_ = nullptr;
  return result;
}

// Escape and closing the window also reach here, so every way out except "Done" returns
// kResultCancel.
void CConfigVS::reject() { done(kResultCancel); }

int RunVideoHardwareDialog(const CVideoCap& camera, const LiveOptions& options,
                           VideoCapSettings& stored, QWidget* parent) {
  // The dialog lives on the stack for this one run and is destroyed, with its controls, when the
  // run returns.
  CConfigVS dialog(CurrentVideoHardwareSetup(camera, options), parent);
  return dialog.Run(stored);
}

}  // namespace vistrel
