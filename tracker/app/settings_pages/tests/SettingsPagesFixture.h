// A settings sheet with the calibration, camera, processing and labs pages for one test: the
// sheet fixture (private data folder, english language file, recording host) plus page
// services that record what the pages ask of the tracker (live view, full-size window, frame
// thread resumption, calibration screen, file dialogs) and hand them a small camera image, a
// spare buffer and the statistics the test sets. The camera is the process-wide one, set to a
// row and a stored choice of the test's own.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CVideoCap.h"
#include "SettingsPageServices.h"
#include "SettingsSheetFixture.h"
#include "TiffClass.h"

namespace vistrel::test {

class RecordingPageServices : public SettingsPageServices {
 public:
  RecordingPageServices(Sondrel2Binding& binding, FrameThreadEvents& events)
      : library(&binding), events_(events) {}

  FrameStatistics Statistics() override { return statistics; }
  CVideoCap& Camera() override { return ProcessVideoCap(); }
  Sondrel2Binding& DeviceLibrary() override { return *library; }
  CustomGeometry RememberedGeometry() override { return remembered; }
  void DrawLiveImage(ImageControl&) override {
    calls.push_back("DrawLiveImage");
    if (onDrawLiveImage) onDrawLiveImage();
  }
  void ShowFullSizeImage(QWidget&) override { calls.push_back("ShowFullSizeImage"); }
  void ResumeFrameThread() override {
    calls.push_back("ResumeFrameThread");
    events_.Set(FrameThreadEvents::kRun);
  }
  PackedPixels CurrentImage() override {
    return {current.empty() ? nullptr : current.data(), currentWidthPix, currentHeightPix};
  }
  ImageFileCameraState ImageState() override { return {}; }
  std::uint8_t* SpareImageBuffer() override { return spare.data(); }
  void ShowSpareImage() override { calls.push_back("ShowSpareImage"); }
  TiffClass& Tiff() override { return *tiff; }
  void StoreCalibrationEyeCentres() override { calls.push_back("StoreCalibrationEyeCentres"); }
  void TellCalibrationNotSaved(QWidget&, const std::filesystem::path& file) override {
    calls.push_back("TellCalibrationNotSaved");
    notSaved.push_back(file);
  }
  int RunCalibrationScreen(QWidget&, const CalibrationScreenSetup& setup) override {
    calls.push_back("RunCalibrationScreen");
    screenSetup = setup;
    if (onCalibrationScreen) onCalibrationScreen();
    return calibrationEndCode;
  }
  std::optional<std::filesystem::path> ChooseFile(QWidget&,
                                                  const FileDialogRequest& request) override {
    fileRequests.push_back(request);
    return chosenFile;
  }
  SettingsPagesMemory& PagesMemory() override { return memory; }

  std::vector<std::string> calls;
  FrameStatistics statistics;
  CustomGeometry remembered;
  std::vector<std::uint8_t> current;  // currentWidthPix x currentHeightPix
  std::int32_t currentWidthPix = 0;
  std::int32_t currentHeightPix = 0;
  std::vector<std::uint8_t> spare;
  TiffClass realTiff;
  TiffClass missingTiff{"libtiff-that-is-not-there.so"};
  TiffClass* tiff = &realTiff;
  Sondrel2Binding* library;
  std::optional<CalibrationScreenSetup> screenSetup;
  std::function<void()> onCalibrationScreen;
  std::vector<std::filesystem::path> notSaved;  // the files TellCalibrationNotSaved was given
  std::function<void()> onDrawLiveImage;
  int calibrationEndCode = 2;
  std::vector<FileDialogRequest> fileRequests;
  std::optional<std::filesystem::path> chosenFile;
  SettingsPagesMemory memory;

 private:
  FrameThreadEvents& events_;
};

class SettingsPagesTest : public SettingsSheetTest {
 protected:
  static constexpr std::int32_t kImageWidthPix = 64;
  static constexpr std::int32_t kImageHeightPix = 48;

  SettingsPagesTest() {
    video_.CurrentDevID = kRowDragonfly2Sxga;
    video_.Distance = 55.7;
    video_.FOVXMM = 165.0;
    video_.FOVYMM = 123.7;
    video_.Lens = 1.6;
    CVideoCap& camera = ProcessVideoCap();
    camera.SetEnvironment({&live_, &video_, true, {}});
    camera.image().widthPix = kImageWidthPix;
    camera.image().heightPix = kImageHeightPix;
    services_.current.resize(kImageWidthPix * kImageHeightPix);
    services_.currentWidthPix = kImageWidthPix;
    services_.currentHeightPix = kImageHeightPix;
    for (std::size_t i = 0; i < services_.current.size(); ++i) {
      services_.current[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    services_.spare.assign(services_.current.size(), 0);
  }
  ~SettingsPagesTest() override {
    sheet_.reset();
    ProcessVideoCap().SetEnvironment({});
  }

  // The sheet with every page, "Advanced Options" checked when advanced; the users'
  // calibrations are the given ones (null: the program's, over the exchange library).
  Settings& OpenPagesSheet(bool advanced = true, const UserCalibrations* calibrations = nullptr) {
    memory_.advancedOptionsChecked = advanced;
    sheet_.reset();
    context_ = std::make_unique<SettingsSheetContext>(SettingsSheetContext{
        live_, startup_.currentUserName, data_, environment(), memory_, host_,
        calibrations != nullptr ? *calibrations : calibrations_, languages_,
        MakeSettingsPageMakers(services_)});
    sheet_ = std::make_unique<Settings>(*context_);
    sheet_->advancedCheck()->setChecked(advanced);
    sheet_->OnAdvancedOptions();
    return *sheet_;
  }

  template <typename Widget>
  Widget* Find(const char* name) {
    auto* found = sheet_->findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString TextOf(const char* name) {
    if (auto* label = sheet_->findChild<QLabel*>(name)) return label->text();
    return Find<QLineEdit>(name)->text();
  }
  static QStringList Items(QComboBox* list) {
    QStringList items;
    for (int index = 0; index < list->count(); ++index) items << list->itemText(index);
    return items;
  }
  // Chooses an entry of a list as the user would.
  static void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  // The camera's stored choice is the start-up file's, as in the program.
  VideoCapSettings& video_ = startup_.videoCap;
  RecordingPageServices services_{binding_, events_};
};

}  // namespace vistrel::test
