// The Processing page of the settings sheet (an advanced page): the five processing switches
// (capture, processing, display, clicking, cursor movement), the eyes to process, the
// processing priority, the cursor stability (smoothing factor and the device library's gaze
// filter), a small live view, Save Image and Open Image. Switches and numbers go into the
// sheet's options copy; Open Image and the capture switch also act at once on the running
// tracker: an opened image is processed in place of the camera's frames (through the device
// library's pseudo device when the library is bound) until the capture box is checked again.
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "SettingsPageServices.h"
#include "SettingsPageTemplate.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vistrel {

// Gaze-point filter values of the stability list's entries, in list order: heuristic time,
// weighted previous frame, median time, none.
inline constexpr std::array<std::int32_t, 4> kFilterModes = {4, 5, 2, 0};

class SettingsPage_Processing : public SettingsPageTemplate {
  Q_OBJECT

 public:
  SettingsPage_Processing(Settings& sheet, SettingsPageServices& services);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override;
  // With a new image and the copy's display switch on, draws the live view; then the base.
  int OnTrackerUpdate(FrameState& frame) override;

  void OnSmoothingArrow(int delta);
  // A switch box was clicked: its field of the copy follows it. Checking capture while an opened
  // image plays goes back to the real device.
  void OnSwitch(bool ProcessingOptions::*field, bool checked);
  void OnEyesSelected();
  void OnPrioritySelected();
  void OnFilterSelected();
  // Parks the frame thread, copies the current image, resumes it and writes the copy to the file
  // the user chooses (TIFF when libtiff is available, else raw). A failed write is shown.
  void OnSaveImage();
  // Plays an image file the user chooses in place of the camera. A file that cannot be read is
  // shown as a failure and changes nothing: the options, the device and the current image stay
  // as they were.
  void OnOpenImage();

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ExchangeData();
  void ReturnToRealDevice();
  void StartPseudoDevice(const std::filesystem::path& file);
  // Loads the file into the spare buffer; false when it could not be read.
  bool LoadIntoSpareImage(const std::filesystem::path& file);
  void ShowFailure(const std::string& key, const std::filesystem::path& file);

  SettingsPageServices& services_;
  std::uint32_t smoothingFactor_ = 0;
  QCheckBox* captureCheck_ = nullptr;
  QCheckBox* processingCheck_ = nullptr;
  QCheckBox* displayCheck_ = nullptr;
  QCheckBox* clickingCheck_ = nullptr;
  QCheckBox* cursorCheck_ = nullptr;
  QComboBox* filterList_ = nullptr;
  QComboBox* eyesList_ = nullptr;
  QComboBox* priorityList_ = nullptr;
  QLineEdit* smoothingText_ = nullptr;
  ImageControl* liveView_ = nullptr;
};

}  // namespace vistrel
