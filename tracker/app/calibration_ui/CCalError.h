// The target error dialog of the calibration screen: a target ended without eye data; the user
// tries the target again (kCalibrationTryAgain) or quits the calibration (kCalibrationQuit).
// Closing it any other way (Enter, Escape, the window's close button) also quits, so the
// calibration screen never stays up without its timer. Translated from "IDD_CalError".
//
// It shows the frozen error image (the camera image when the target failed) beside the live
// image with their eye marks; Save Image writes the error image to a file the user chooses
// (".tif" when libtiff is available, else ".mvi"); the two View Full Size buttons open the
// full-size image window on the live or the frozen image. While it is open it is on the window
// stack: each frame redraws the live image and goes on to the main dialog's cursor, feedback and
// click operations, so its buttons can be pressed by gaze.
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "CalibrationFrames.h"
#include "TranslateDialog.h"

class QPushButton;

namespace vistrel {

class ImageControl;

class CCalError : public QDialog {
  Q_OBJECT

 public:
  explicit CCalError(const std::string& user, QWidget* parent = nullptr,
                     const Languages& languages = ProcessLanguages());
  ~CCalError() override;

  // The window stack, the main dialog's operations, the display and the full-size window; set
  // before the dialog is shown.
  void SetFrameLinks(CalibrationFrameLinks links);
  // The frozen error image and its frame; an empty image leaves the frame black and Save off.
  void SetErrorImage(const FrameImage& image, const FrameReport& report);

  // Asks where to save the error image: the file, or nothing on Cancel. `tiff`: the TIFF form
  // (".tif", "Tiff Image (*.tif)"), else the raw form (".mvi", "Morvane Files (*.mvi)"). The
  // default is a save dialog with an overwrite prompt.
  using SaveFileChooser = std::function<std::optional<std::filesystem::path>(QWidget&, bool tiff)>;
  void SetSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile_ = std::move(chooser); }

  // Save Image: true when the error image was written.
  bool SaveErrorImage();
  // The file the last Save Image wrote; empty before.
  const std::filesystem::path& savedFile() const { return savedFile_; }
  // Live frames drawn so far.
  int liveFramesShown() const { return liveFramesShown_; }

  void done(int result) override;
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnFrame(const FrameHandOver& frame);
  void DrawErrorImage();
  void ViewFullSize(bool live);
  CImageDraw& display();

  CalibrationFrameLinks links_;
  // Draws the images while the links give no display (the dialog shown on its own).
  CImageDraw ownDisplay_;
  WindowStackPlace stackPlace_;
  FrameImage errorImage_;
  FrameReport errorReport_;
  SaveFileChooser chooseSaveFile_;
  std::filesystem::path savedFile_;
  int liveFramesShown_ = 0;
  ImageControl* liveControl_ = nullptr;
  ImageControl* errorControl_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* liveFull_ = nullptr;
  QPushButton* errorFull_ = nullptr;
  const ControlNameMap controlNames_ = {{116, "IDC_TryAgain"},         {1164, "IDC_SaveImage"},
                                        {1171, "IDC_QuitCalibration"}, {1187, "IDC_ViewFullSize2"},
                                        {1188, "IDC_ViewFullSize1"},   {1195, "IDC_txtLiveImage"},
                                        {1472, "IDC_txtErrorImage"}};
};

}  // namespace vistrel
