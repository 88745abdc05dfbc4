// What the settings sheet's calibration page and its three advanced pages (camera, processing,
// labs) need from the running tracker beyond the sheet itself: the frame thread's measured
// rates, the camera layer and the device-library binding, the camera image display and the
// full-size image window, the image buffers and libtiff for Save Image and Open Image, the
// calibration screen, and the file dialogs (which tests answer themselves).
//
// The program implements it over the running tracker (TrackerPageServices) for the sheet its main
// dialog opens and hands it to MakeSettingsPageMakers, which gives the sheet these pages in place
// of empty ones. Every member is called on the user-interface thread; the per-frame ones
// while the frame thread waits in its hand-over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "CalibrationRun.h"
#include "CalibrationScoreText.h"
#include "CameraImage.h"
#include "FrameReport.h"
#include "ImageFiles.h"
#include "SettingsPagesMemory.h"
#include "SettingsSheetContext.h"
#include "UserSettings.h"

class QWidget;

namespace vistrel {

class CVideoCap;
class ImageControl;
class Sondrel2Binding;
class TiffClass;

// How the calibration page runs the calibration screen for a user.
struct CalibrationScreenSetup {
  // UserCalibrations::SetupFrom the page's options, CalibrationStartMode::kSettingsPage.
  CalibrationSetup setup;
  // The scores the screen starts from: those of the user's calibration file.
  EyeScores previous;
  std::string user;  // the sheet's user, whom the screen's dialogs name
};

// What a file dialog asks: a save or an open dialog with its default extension and its filter
// in the tracker's "Name (*.x)|*.x|...||" form.
struct FileDialogRequest {
  bool save = false;
  std::string defaultExtension;
  std::string filter;
};

class SettingsPageServices {
 public:
  virtual ~SettingsPageServices() = default;

  virtual FrameStatistics Statistics() = 0;
  virtual CVideoCap& Camera() = 0;
  virtual Sondrel2Binding& DeviceLibrary() = 0;
  // The camera geometry the user-settings loader found besides the two standard ones (offered
  // by the Sumix page as its third preset while available).
  virtual CustomGeometry RememberedGeometry() = 0;

  // Draws the camera image of the frame in hand, scaled to the view's client size, with its
  // overlays, through the camera image display (only from a page's OnTrackerUpdate).
  virtual void DrawLiveImage(ImageControl& view) = 0;
  // Runs the full-size image window modally on the live image.
  virtual void ShowFullSizeImage(QWidget& parent) = 0;

  // Sets the frame thread's run event again after a page parked it (SettingsSheetHost).
  virtual void ResumeFrameThread() = 0;

  // The image the frame thread and the display take as the camera's now, at the size it was
  // delivered (a device that downsamples its frames for a display delivers them smaller than
  // the camera's image size); no pixels when there is none. Read with the frame thread parked.
  virtual PackedPixels CurrentImage() = 0;
  // The camera state a saved image records with it. It parks the frame thread for the read
  // unless the caller holds it parked already, and then leaves it parked.
  virtual ImageFileCameraState ImageState() = 0;
  // The tracker's spare image buffer (kImageBufferBytes), used to save and open images; null
  // when start-up allocated none.
  virtual std::uint8_t* SpareImageBuffer() = 0;
  // Makes the spare buffer the image the frame thread and the display take as the camera's.
  virtual void ShowSpareImage() = 0;
  virtual TiffClass& Tiff() = 0;

  // Stores the two eye centres of the latest device frame record as the calibration eye
  // centres, as the Calibrate command does.
  virtual void StoreCalibrationEyeCentres() = 0;
  // Runs the calibration screen with the set-up; its end code (kCalibrationFinished: finished
  // and accepted), or -1 when the screen could not be set up.
  virtual int RunCalibrationScreen(QWidget& parent, const CalibrationScreenSetup& setup) = 0;
  // Tells the person, over `parent` and in the log, that the calibration in use could not be
  // saved in `file`, as the Calibrate command does; returns when they closed the notice.
  virtual void TellCalibrationNotSaved(QWidget& parent, const std::filesystem::path& file) = 0;

  // The file the user chose, or nothing on Cancel.
  virtual std::optional<std::filesystem::path> ChooseFile(QWidget& parent,
                                                          const FileDialogRequest& request) = 0;
  // What the pages keep between openings of the sheet; it outlives every sheet.
  virtual SettingsPagesMemory& PagesMemory() = 0;
};

// Makers of the calibration, camera, processing and labs pages over the services, which must
// outlive every sheet the makers serve.
SettingsPageMakers MakeSettingsPageMakers(SettingsPageServices& services);

}  // namespace vistrel
