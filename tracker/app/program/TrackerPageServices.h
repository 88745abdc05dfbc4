// TrackerPageServices: what the running tracker gives the settings sheet's calibration page and
// its advanced pages (SettingsPageServices): the frame thread's statistics and its resumption,
// the camera layer and the device-library binding, the geometry the user-settings loader
// remembered, the live view drawn from the frame the sheet is handling, the full-size image
// window and the calibration screen through the main dialog's own paths, the spare image buffer
// and the camera layer's current-image pointer, the camera state saved with an image, libtiff,
// the eye centres stored before a calibration, and the file dialogs (Qt's own dialogs rather
// than the desktop's, so that they look the same everywhere and tests can answer them).
//
// Ownership: nothing is owned; everything linked outlives the services, which live as long as
// the sheet they serve. Threads: user-interface thread only.
#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "CalibrationRun.h"
#include "CalibrationScoreText.h"
#include "SettingsPageServices.h"

namespace vistrel {

class CImageDraw;
class FrameHandOver;
class FullSizeImageOpener;
class MainDialogCalibration;
class MainDialogSheetHost;
struct StoredEyeCentres;
class FrameThread;
class ImageBuffers;
class OptionExchange;
class UserSettings;

struct TrackerPageLinks {
  FrameThread* frameThread = nullptr;          // required
  OptionExchange* options = nullptr;           // required: the live options block
  CImageDraw* display = nullptr;               // required: the camera image display
  const ImageBuffers* imageBuffers = nullptr;  // required
  const UserSettings* userSettings = nullptr;  // required: the remembered camera geometry
  // The sheet's host, whose frame in hand (the frame the sheet is handling) the live view draws.
  const MainDialogSheetHost* sheetHost = nullptr;  // required
  // The eye centres stored before a calibration (the full-size image window draws them).
  StoredEyeCentres* storedEyeCentres = nullptr;  // required
  // Opens the full-size image window on the live image, modally; null: nothing happens.
  FullSizeImageOpener* fullSizeImage = nullptr;
  // Runs the calibration target screen for the page; null: the screen cannot be set up (-1).
  MainDialogCalibration* calibration = nullptr;
  // What the pages keep between openings of the sheet.
  SettingsPagesMemory* pagesMemory = nullptr;  // required
  // Where the file dialogs open: this folder, or its parent while it does not exist.
  std::filesystem::path imageFolder;
};

class TrackerPageServices final : public SettingsPageServices {
 public:
  TrackerPageServices(CVideoCap& camera, Sondrel2Binding& binding, TiffClass& tiff,
                      TrackerPageLinks links);

  FrameStatistics Statistics() override;
  CVideoCap& Camera() override { return camera_; }
  Sondrel2Binding& DeviceLibrary() override { return binding_; }
  CustomGeometry RememberedGeometry() override;
  void DrawLiveImage(ImageControl& view) override;
  void ShowFullSizeImage(QWidget& parent) override;
  void ResumeFrameThread() override;
  PackedPixels CurrentImage() override;
  ImageFileCameraState ImageState() override;
  std::uint8_t* SpareImageBuffer() override;
  void ShowSpareImage() override;
  TiffClass& Tiff() override { return tiff_; }
  // Parks the frame thread while it reads the device frame record, then resumes it.
  void StoreCalibrationEyeCentres() override;
  int RunCalibrationScreen(QWidget& parent, const CalibrationScreenSetup& setup) override;
  void TellCalibrationNotSaved(QWidget& parent, const std::filesystem::path& file) override;
  std::optional<std::filesystem::path> ChooseFile(QWidget& parent,
                                                  const FileDialogRequest& request) override;
  SettingsPagesMemory& PagesMemory() override { return *links_.pagesMemory; }

 private:
  CVideoCap& camera_;
  Sondrel2Binding& binding_;
  TiffClass& tiff_;
  TrackerPageLinks links_;
};

// The tracker's file-dialog filter ("Tiff Files (*.tif)|*.tif|All Files (*.*)|*.*||") as Qt's
// name filters ("Tiff Files (*.tif)", "All Files (*)"): each name keeps its text before the
// parenthesis and takes its pattern ("*.*" meaning every file, as on the system it came from).
QStringList QtNameFilters(const std::string& filter);

// The suffix a file dialog adds to a name typed without one: the first extension of the
// default extension (".tif|*.mvi" gives "tif").
QString DefaultSuffix(const std::string& defaultExtension);

}  // namespace vistrel
