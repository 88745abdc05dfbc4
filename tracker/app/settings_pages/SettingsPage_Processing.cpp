// The Processing page: switches, lists, smoothing, live view, Save Image and Open Image.
#include "SettingsPage_Processing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "CVideoCap.h"
#include "ImageControl.h"
#include "Settings.h"
#include "Sondrel2Binding.h"
#include "StepSpinValue.h"
#include "UpDownControl.h"

namespace vistrel {
namespace {

// Language-text keys of the Method list's entries, in list order. The entry's index is stored as
// Processing_EyesToProcess, so this order must match the values the tracker reads.
const char* const kEyeKeys[] = {"EYES_TO_PROC_SINGLE_LEFT", "EYES_TO_PROC_SINGLE_RIGHT",
                                "EYES_TO_PROC_DUAL_LEFT_OR_RIGHT",
                                "EYES_TO_PROC_DUAL_LEFT_AND_RIGHT"};
// Language-text keys of the stability list, in the same order as kFilterModes, so that entry i
// stands for filter value kFilterModes[i].
const char* const kFilterKeys[] = {"Sondrel_DEVICE_GAZE_POINT_FILTER_HEURISTIC_TIME",
                                   "Sondrel_DEVICE_GAZE_POINT_FILTER_WEIGHTED_PREVIOUS_FRAME",
                                   "Sondrel_DEVICE_GAZE_POINT_FILTER_MEDIAN_TIME",
                                   "Sondrel_DEVICE_GAZE_POINT_FILTER_NONE"};

// File-dialog filters given as description and pattern pairs separated by bars and closed by a
// double bar. The TIFF filter is used only when TiffAvailable says libtiff can be used, and the
// raw .mvi filter otherwise.
const char kTiffFilter[] = "Tiff Files (*.tif)|*.tif|All Files (*.*)|*.*||";
const char kRawFilter[] = "Morvane Files (*.mvi)|*.mvi|All Files (*.*)|*.*||";
// The open filter offers both TIFF and raw files, because LoadImageFile is handed either kind when
// TIFF is available.
const char kOpenFilter[] =
    "Tiff Files (*.tif)|*.tif|Morvane Files (*.mvi)|*.mvi|All Files (*.*)|*.*||";

// Imports a new settings container holding one value into the device.
void ImportBool(int device, const char* name, bool value) {
  int settings = 0;
  // A nonzero result means no container was made, so nothing is set or imported into the device.
  if (DeviceLib_CreateSettings(&settings) != 0) return;
  DeviceLib_SetValueBool(settings, name, value);
  DeviceLib_ImportDeviceSettings(device, settings);
}

}  // namespace

SettingsPage_Processing::SettingsPage_Processing(Settings& sheet, SettingsPageServices& services)
    : SettingsPageTemplate(1248, "IDD_SettingsPage_Processing", sheet), services_(services) {
  // The ids paired with resource names cover the five switches, the group boxes, the stability
  // label and the two buttons. The lists, the smoothing field, the arrows and the live view are
  // registered below but are not listed here.
  controlNames = {{1607, "IDC_chkEnableImageCapture"},
                  {1671, "IDC_chkEnableImageProcessing"},
                  {1610, "IDC_chkEnableImageDisplay"},
                  {1608, "IDC_chkEnableClickProcessing"},
                  {1609, "IDC_chkEnableCursorMovement"},
                  {1670, "IDC_grpCursorMovement"},
                  {1742, "IDC_txtCursorStabilityLabel"},
                  {1563, "IDC_grpMethod"},
                  {1558, "IDC_grpPriority"},
                  {1668, "IDC_btnSaveImage"},
                  {1672, "IDC_btnOpenImage"}};

  // Each box sets its own field only: the capture box reads unchecked while an opened image
  // plays, whatever the copy holds.
  auto check = [this](int id, const char* name, const char* text, bool ProcessingOptions::*field) {
    auto* box = Register(id, name, new QCheckBox(text, this));
    // The lambda captures the member pointer, so one OnSwitch handler serves all five boxes. The
    // clicked signal fires only on user clicks, not on setChecked, so OptionsToControls does not
    // write back into the copy.
    connect(box, &QCheckBox::clicked, this,
            [this, field](bool checked) { OnSwitch(field, checked); });
    return box;
  };
  captureCheck_ = check(1607, "IDC_chkEnableImageCapture", "Enable Image Capture",
                        &ProcessingOptions::Processing_EnableCapture);
  processingCheck_ = check(1671, "IDC_chkEnableImageProcessing", "Enable Image Processing",
                           &ProcessingOptions::Processing_EnableProcessing);
  displayCheck_ = check(1610, "IDC_chkEnableImageDisplay", "Enable Image Display",
                        &ProcessingOptions::Processing_EnableDisplay);
  clickingCheck_ = check(1608, "IDC_chkEnableClickProcessing", "Enable Click Processing",
                         &ProcessingOptions::Processing_EnableClicking);
  cursorCheck_ = check(1609, "IDC_chkEnableCursorMovement", "Enable Cursor Movement",
                       &ProcessingOptions::Processing_EnableCursorMovement);

  auto* cursorGroup =
      Register(1670, "IDC_grpCursorMovement", new QGroupBox("Cursor Movement", this));
  auto* cursorGrid = new QGridLayout(cursorGroup);
  // The gaze-filter list sits inside the Cursor Movement group and shares the smoothing mode with
  // it in ApplyControlModes.
  filterList_ = Register(1157, "IDC_cmbGazeFilter", new QComboBox(cursorGroup));
  cursorGrid->addWidget(filterList_, 0, 0, 1, 3);
  cursorGrid->addWidget(
      Register(1742, "IDC_txtCursorStabilityLabel", new QLabel("Stability", cursorGroup)), 1, 0);
  // The field is read-only, so the smoothing value changes only through the arrows and
  // OnSmoothingArrow.
  smoothingText_ = Register(1677, "IDC_txtSmoothing", new QLineEdit(cursorGroup));
  smoothingText_->setReadOnly(true);
  smoothingText_->setAlignment(Qt::AlignRight);
  cursorGrid->addWidget(smoothingText_, 1, 1);
  auto* arrows = Register(1619, "IDC_spnSmoothing", new UpDownControl(Qt::Horizontal, cursorGroup));
  connect(arrows, &UpDownControl::deltaPos, this, &SettingsPage_Processing::OnSmoothingArrow);
  cursorGrid->addWidget(arrows, 1, 2);

  // Builds a titled group holding one list, stores the list through the reference parameter and
  // returns the group for the layout.
  auto listGroup = [this](int groupId, const char* groupName, const char* title, int listId,
                          const char* listName, QComboBox*& list) {
    auto* group = Register(groupId, groupName, new QGroupBox(title, this));
    list = Register(listId, listName, new QComboBox(group));
    (new QVBoxLayout(group))->addWidget(list);
    return group;
  };
  auto* method =
      listGroup(1563, "IDC_grpMethod", "Method", 1158, "IDC_cmbEyesToProcess", eyesList_);
  auto* priority =
      listGroup(1558, "IDC_grpPriority", "Priority", 1159, "IDC_cmbPriority", priorityList_);
  // The activated signal is emitted only for a user's choice, not for setCurrentIndex, so
  // selecting entries in OptionsToControls leaves the options untouched.
  connect(filterList_, &QComboBox::activated, this, &SettingsPage_Processing::OnFilterSelected);
  connect(eyesList_, &QComboBox::activated, this, &SettingsPage_Processing::OnEyesSelected);
  connect(priorityList_, &QComboBox::activated, this, &SettingsPage_Processing::OnPrioritySelected);

  auto* save = Register(1668, "IDC_btnSaveImage", new QPushButton("Save Image", this));
  auto* open = Register(1672, "IDC_btnOpenImage", new QPushButton("Open Image", this));
  connect(save, &QPushButton::clicked, this, &SettingsPage_Processing::OnSaveImage);
  connect(open, &QPushButton::clicked, this, &SettingsPage_Processing::OnOpenImage);

  liveView_ = Register(1017, "IDC_frmImage", new ImageControl(this));
  liveView_->setMinimumSize(160, 120);
  // The page filters the view's events, so a left click on the view is handled in eventFilter and
  // opens the full-size image.
  liveView_->installEventFilter(this);

  // Row 0 holds the switches and the live view, row 1 the cursor group and the two lists, and row
  // 2 the buttons under the right column. The stretch on the empty row 3 keeps the rows packed at
  // the top.
  auto* layout = new QGridLayout(this);
  auto* switches = new QVBoxLayout;
  for (QCheckBox* box :
       {captureCheck_, processingCheck_, displayCheck_, clickingCheck_, cursorCheck_}) {
    switches->addWidget(box);
  }
  layout->addLayout(switches, 0, 0);
  layout->addWidget(liveView_, 0, 1);
  layout->addWidget(cursorGroup, 1, 0);
  auto* lists = new QVBoxLayout;
  lists->addWidget(method);
  lists->addWidget(priority);
  layout->addLayout(lists, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(open);
  layout->addLayout(buttons, 2, 1);
  layout->setRowStretch(3, 1);
}

void SettingsPage_Processing::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  Translate();
  // The lists are filled after Translate so their texts come from the current language. They must
  // be filled before OptionsToControls, because select rejects any index not below the list's
  // count.
  for (const char* key : kEyeKeys) eyesList_->addItem(QString::fromStdString(Text(key)));
  for (const char* priority : {"1", "2", "3", "4"}) priorityList_->addItem(priority);
  for (const char* key : kFilterKeys) filterList_->addItem(QString::fromStdString(Text(key)));
  OptionsToControls();
}

void SettingsPage_Processing::OptionsToControls() {
  // Before the page has its window the controls show nothing, so the copy is read again later.
  if (!hasWindow()) return;
  const LiveOptions& copy = Options();
  const ProcessingOptions& processing = copy.processing;
  smoothingFactor_ = static_cast<std::uint32_t>(processing.Processing_SmoothingFactor);
  captureCheck_->setChecked(processing.Processing_EnableCapture &&
                            !services_.PagesMemory().playback.active);
  processingCheck_->setChecked(processing.Processing_EnableProcessing);
  displayCheck_->setChecked(processing.Processing_EnableDisplay);
  clickingCheck_->setChecked(processing.Processing_EnableClicking);
  cursorCheck_->setChecked(processing.Processing_EnableCursorMovement);
  // An index outside the list selects no entry. For example, Processing_EyesToProcess 7 with four
  // entries gives -1.
  auto select = [](QComboBox* list, std::int32_t index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  select(eyesList_, processing.Processing_EyesToProcess);
  select(priorityList_, processing.Processing_ProcessPriority);
  // The stored filter value is found by its position in kFilterModes. Mode 2 is at position 2
  // (median time) and gives index 2; a value that is not listed, such as 1, selects nothing.
  const auto filter =
      std::find(kFilterModes.begin(), kFilterModes.end(), copy.CustomParams_FilterMode);
  select(filterList_, filter == kFilterModes.end()
                          ? -1
                          : static_cast<std::int32_t>(filter - kFilterModes.begin()));
  ExchangeData();
}

void SettingsPage_Processing::ExchangeData() {
  smoothingText_->setText(QString::number(smoothingFactor_));
}

void SettingsPage_Processing::OnSmoothingArrow(int delta) {
  // The stepped value is kept in both the member and the copy, and the read-only field is then
  // refreshed.
  smoothingFactor_ =
      static_cast<std::uint32_t>(StepSpinValue(smoothingFactor_, 1, 200, 2, 1, delta));
  Options().processing.Processing_SmoothingFactor = static_cast<std::int32_t>(smoothingFactor_);
  ExchangeData();
}

void SettingsPage_Processing::OnSwitch(bool ProcessingOptions::*field, bool checked) {
  // The member pointer picks which processing flag of the copy follows the box.
  Options().processing.*field = checked;
  if (field == &ProcessingOptions::Processing_EnableCapture && checked &&
      services_.PagesMemory().playback.active) {
    ReturnToRealDevice();
  }
}

void SettingsPage_Processing::ReturnToRealDevice() {
  PseudoDevicePlayback& playback = services_.PagesMemory().playback;
  Sondrel2Binding& library = services_.DeviceLibrary();
  // Puts the remembered real device back as the library's first device and keeps the pseudo device
  // as its second.
  library.SetDevices(playback.realDevice, library.pseudoDevice());
  playback.active = false;
  // Turns image processing back on for the real device, which StartPseudoDevice switched off
  // before the pseudo device took over.
  if (library.isBound()) ImportBool(playback.realDevice, "DeviceImageProcessingEnabled", true);
}

void SettingsPage_Processing::OnEyesSelected() {
  // The list index itself is the stored value, in the order of kEyeKeys.
  Options().processing.Processing_EyesToProcess = eyesList_->currentIndex();
}

void SettingsPage_Processing::OnPrioritySelected() {
  Options().processing.Processing_ProcessPriority = priorityList_->currentIndex();
}

void SettingsPage_Processing::OnFilterSelected() {
  const int selected = filterList_->currentIndex();
  // The index is mapped through kFilterModes, and anything out of range stores 0. For example,
  // index 1 stores 5 (weighted previous frame).
  Options().CustomParams_FilterMode =
      selected >= 0 && selected < static_cast<int>(kFilterModes.size()) ? kFilterModes[selected]
                                                                        : 0;
}

bool SettingsPage_Processing::IsModified() const {
  const ProcessingOptions& copy = Options().processing;
  const ProcessingOptions& live = LiveBlock().processing;
  // Compares the copy with the live block for each of the nine values this page edits. The filter
  // mode sits outside the processing block, so it is compared on the whole options.
  return copy.Processing_EnableCapture != live.Processing_EnableCapture ||
         copy.Processing_EnableClicking != live.Processing_EnableClicking ||
         copy.Processing_EnableCursorMovement != live.Processing_EnableCursorMovement ||
         copy.Processing_EnableDisplay != live.Processing_EnableDisplay ||
         copy.Processing_EnableProcessing != live.Processing_EnableProcessing ||
         copy.Processing_EyesToProcess != live.Processing_EyesToProcess ||
         copy.Processing_ProcessPriority != live.Processing_ProcessPriority ||
         copy.Processing_SmoothingFactor != live.Processing_SmoothingFactor ||
         Options().CustomParams_FilterMode != LiveBlock().CustomParams_FilterMode;
}

void SettingsPage_Processing::ApplyControlModes() {
  SetModes(Mode(kProcessing_EnableImageCapture), {1607});
  SetModes(Mode(kProcessing_EnableImageProcessing), {1671});
  SetModes(Mode(kProcessing_EnableImageDisplay), {1610});
  SetModes(Mode(kProcessing_EnableClickProcessing), {1608});
  SetModes(Mode(kProcessing_EnableCursorMovement), {1609});
  const std::int32_t smoothing = Mode(kProcessing_Smoothing);
  // The single smoothing mode governs the smoothing field, the arrows, the stability label, the
  // cursor group and the filter list.
  SetModes(smoothing, {1677, 1619, 1742, 1670, 1157});
  SetModes(Mode(kProcessing_EyeMethod), {1158, 1563});
  SetModes(Mode(kProcessing_SaveImage), {1668});
  SetModes(Mode(kProcessing_OpenImage), {1672});
  SetModes(Mode(kProcessing_Priority), {1159, 1558});
  // The gaze-point filter is a device-library feature.
  if (!services_.DeviceLibrary().isBound() && smoothing != kControlHidden) {
    // Only the filter list is disabled, so the smoothing field and arrows keep their mode. A
    // hidden mode is left alone so the list stays hidden rather than showing as disabled.
    SetModes(kControlDisabled, {1157});
  }
}

int SettingsPage_Processing::OnTrackerUpdate(FrameState& frame) {
  if (frame.imageReady && Options().processing.Processing_EnableDisplay) {
    // The live block's display type is what the display reads; the small view shows the live
    // image whatever the toolbar's choice. The block is written under the options mutex, as
    // the frame thread copies it; the drawing takes its own copy under the mutex.
    LiveOptions& live = sheet().context().liveOptions;
    std::int32_t displayType = 0;
    {
      std::lock_guard lock(host().OptionsMutex());
      displayType = live.toolbar.Toolbar_ImageDisplayType;
      live.toolbar.Toolbar_ImageDisplayType = 0;
    }
    services_.DrawLiveImage(*liveView_);
    std::lock_guard lock(host().OptionsMutex());
    live.toolbar.Toolbar_ImageDisplayType = displayType;
  }
  // The base class's result is returned whether or not the view was drawn.
  return SettingsPageTemplate::OnTrackerUpdate(frame);
}

bool SettingsPage_Processing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == liveView_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    services_.ShowFullSizeImage(*this);
    return true;
  }
  return SettingsPageTemplate::eventFilter(watched, event);
}

void SettingsPage_Processing::ShowFailure(const std::string& key,
                                          const std::filesystem::path& file) {
  // The title comes from the Messages section's Warning text, and the body is the page's text for
  // the key with the file path on the next line.
  QMessageBox::warning(
      this, QString::fromStdString(sheet().languages().GetLanguageText("Messages", "Warning")),
      QString::fromStdString(Text(key) + "\n" + file.string()));
}

void SettingsPage_Processing::OnSaveImage() {
  std::uint8_t* spare = services_.SpareImageBuffer();
  // Without a spare buffer nothing happens, and the frame thread is never parked.
  if (spare == nullptr) return;

  // Parking keeps the frame thread from replacing the image while it is copied. It is resumed
  // before the file dialog opens, so tracking runs while the user chooses a file.
  host().ParkFrameThread();
  // The image is copied and saved at the size it was delivered at.
  const PackedPixels current = services_.CurrentImage();
  const std::size_t bytes = current.bytes();
  // Only a nonempty image that fits the spare buffer is copied. Otherwise the method returns after
  // resuming the thread, with no message.
  const bool copied = bytes > 0 && bytes <= kImageBufferBytes;
  // While an opened image plays, the current image is the spare buffer itself.
  if (copied && current.pixels != spare) std::memcpy(spare, current.pixels, bytes);
  // The camera state is read while the thread is still parked, so it matches the copied pixels.
  const ImageFileCameraState state = services_.ImageState();
  services_.ResumeFrameThread();
  if (!copied) return;

  const bool tiff = TiffAvailable(services_.Tiff());
  const std::optional<std::filesystem::path> file =
      services_.ChooseFile(*this, {true, tiff ? ".tif" : ".mvi", tiff ? kTiffFilter : kRawFilter});
  if (!file) return;
  // The spare copy is written with the width and height it was delivered at, not the camera's
  // current size.
  if (!SaveImageFile(services_.Tiff(), *file, spare, current.widthPix, current.heightPix, state)) {
    ShowFailure("SaveImageFailed", *file);
  }
}

void SettingsPage_Processing::OnOpenImage() {
  const bool tiff = TiffAvailable(services_.Tiff());
  // The file is chosen before the frame thread is parked, so tracking goes on while the dialog is
  // open.
  const std::optional<std::filesystem::path> file = services_.ChooseFile(
      *this, {false, tiff ? ".tif|*.mvi" : ".mvi", tiff ? kOpenFilter : kRawFilter});
  if (!file) return;
  host().ParkFrameThread();
  // A file that cannot be read changes nothing: the camera goes on as it was, and the message
  // waits with the frame thread running, so that eye control can close it.
  if (!LoadIntoSpareImage(*file)) {
    services_.ResumeFrameThread();
    ShowFailure("OpenImageFailed", *file);
    return;
  }

  // The copy and the live block get the same switch values under the options mutex. The frame
  // thread then sees them at once, and IsModified finds no difference for them.
  LiveOptions& copy = Options();
  LiveOptions& live = sheet().context().liveOptions;
  const bool bound = services_.DeviceLibrary().isBound();
  {
    std::lock_guard lock(host().OptionsMutex());
    if (tiff) {
      copy.processing.Processing_EnableCursorMovement = false;
      live.processing.Processing_EnableCursorMovement = false;
    }
    // The device library's pseudo device plays the file through the capture; without it the
    // capture stops, or the next grab would replace the opened image at once.
    const bool capture = tiff && bound;
    // Capture stays on only when a TIFF is played through the bound library. For example, a raw
    // file, or a TIFF without the library, turns capture off.
    copy.processing.Processing_EnableCapture = capture;
    live.processing.Processing_EnableCapture = capture;
  }
  // Only TIFF playback sets the flag. The capture box then reads unchecked, and checking it goes
  // back to the real device through OnSwitch.
  if (tiff) services_.PagesMemory().playback.active = true;
  OptionsToControls();
  host().PublishOptions();
  // The pseudo device is started only after the new options are published.
  if (tiff && bound) StartPseudoDevice(*file);

  // The opened image is shown while the thread is still parked, and the thread is then resumed.
  services_.ShowSpareImage();
  services_.ResumeFrameThread();
}

void SettingsPage_Processing::StartPseudoDevice(const std::filesystem::path& file) {
  Sondrel2Binding& library = services_.DeviceLibrary();
  PseudoDevicePlayback& playback = services_.PagesMemory().playback;
  const int real = library.device();
  const int pseudo = library.pseudoDevice();
  // The real device is remembered only when the current device is not already the pseudo device.
  // For example, opening a second file while one plays keeps the first real device.
  if (real != pseudo) playback.realDevice = real;
  ImportBool(playback.realDevice, "DeviceImageProcessingEnabled", false);
  // From here the library uses the pseudo device in both slots, until ReturnToRealDevice restores
  // the real one.
  library.SetDevices(pseudo, pseudo);
  int settings = 0;
  if (DeviceLib_CreateSettings(&settings) != 0) return;
  const std::string path = file.string();
  // The file path goes to the pseudo device in a fresh settings container and is imported before
  // the device is started.
  DeviceLib_SetValue(settings, "DevicePseudoFilePath", Sondrel_TYPE_STRING, path.c_str());
  DeviceLib_ImportDeviceSettings(pseudo, settings);
  DeviceLib_Start(pseudo);
}

bool SettingsPage_Processing::LoadIntoSpareImage(const std::filesystem::path& file) {
  CVideoCap& camera = services_.Camera();
  std::uint8_t* spare = services_.SpareImageBuffer();
  const std::int32_t widthPix = camera.image().widthPix;
  const std::int32_t heightPix = camera.image().heightPix;
  // The camera's current image size is the size the file is read at, and both sizes must be
  // positive. Any read result other than kFailed counts as loaded.
  return spare != nullptr && widthPix > 0 && heightPix > 0 &&
         LoadImageFile(services_.Tiff(), file, spare, widthPix, heightPix) !=
             ImageFileRead::kFailed;
}

}  // namespace vistrel
