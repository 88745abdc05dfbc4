// The running tracker's services to the settings sheet's calibration and advanced pages.
#include "TrackerPageServices.h"

#include <QFileDialog>
#include <QWidget>

#include "CImageDraw.h"
#include "CImageProc.h"
#include "CVideoCap.h"
#include "CalibrationNotSavedNotice.h"
#include "FrameHandOver.h"
#include "FrameThread.h"
#include "FrameThreadPark.h"
#include "FullSizeImageOpener.h"
#include "ImageBuffers.h"
#include "ImageControl.h"
#include "ImageFileState.h"
#include "InitImageProcessor.h"
#include "MainDialogCalibration.h"
#include "MainDialogSheetHost.h"
#include "OptionExchange.h"
#include "Sondrel2Binding.h"
#include "StoredEyeCentres.h"
#include "UserSettings.h"

namespace vistrel {

// Turns a filter of the form "Name (patterns)|pat;pat|...||" into Qt name filters. For example,
// "Images (*.tif)|*.tif;*.bmp|All (*.*)|*.*||" gives "Images (*.tif *.bmp)" and "All (*)", then
// stops at the empty name.
QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  // Parts are read in name/pattern pairs. A last name with no pattern part after it is dropped.
  for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
    QString name = parts[index];
    if (name.isEmpty()) break;  // the "||" that ends the list
    const qsizetype bracket = name.indexOf(" (");
    // The bracketed text in the name is cut off, so the pattern list does not appear twice.
    if (bracket >= 0) name.truncate(bracket);
    QStringList patterns = parts[index + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      // "*.*" becomes "*" so that Qt also lists names without a dot.
      if (pattern == "*.*") pattern = "*";
    }
    filters << name + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

// Keeps the text before the first '|' and strips leading '*' and '.', so "*.tif|*.bmp" gives
// "tif". An empty extension gives an empty suffix.
QString DefaultSuffix(const std::string& defaultExtension) {
  QString first = QString::fromStdString(defaultExtension).section('|', 0, 0);
  while (first.startsWith('*') || first.startsWith('.')) first.remove(0, 1);
  return first;
}

TrackerPageServices::TrackerPageServices(CVideoCap& camera, Sondrel2Binding& binding,
                                         TiffClass& tiff, TrackerPageLinks links)
    : camera_(camera), binding_(binding), tiff_(tiff), links_(std::move(links)) {}

FrameStatistics TrackerPageServices::Statistics() { return links_.frameThread->statistics(); }

CustomGeometry TrackerPageServices::RememberedGeometry() {
  return links_.userSettings->customGeometry();
}

void TrackerPageServices::DrawLiveImage(ImageControl& view) {
  const FrameHandOver* frame = links_.sheetHost->frameInHand();
  // Outside the sheet's frame handler there is no frame, and the view is left as it is.
  if (frame == nullptr) return;
  // A copy of the options is taken, so the flags used for drawing stay fixed for the whole draw.
  const LiveOptions options = links_.options->Snapshot();
  const DisplayOptions display{options.processing.Processing_EnableDisplay,
                               options.processing.Processing_EyesToProcess,
                               options.toolbar.Toolbar_ImageDisplayType};
  const QRect area = view.rect();
  const FrameImage& image = frame->Image();
  links_.display->DrawCameraImage(image, frame->results, display, view, *view.window(), true, area);
  links_.display->DrawOverlays(frame->results, image.widthPix, image.heightPix, display, view,
                               area);
}

void TrackerPageServices::ShowFullSizeImage(QWidget& parent) {
  if (links_.fullSizeImage != nullptr) links_.fullSizeImage->OpenLive(&parent);
}

void TrackerPageServices::ResumeFrameThread() { links_.frameThread->Resume(); }

PackedPixels TrackerPageServices::CurrentImage() { return camera_.CurrentImage(); }

ImageFileCameraState TrackerPageServices::ImageState() {
  // The camera layer and the processor's focus value are the frame thread's.
  const FrameThreadPark parked(links_.frameThread);
  const VideoCapSettings* stored = camera_.storedChoice();
  // With no stored camera choice, default settings are saved in their place.
  return CurrentImageFileCameraState(camera_, stored != nullptr ? *stored : VideoCapSettings{},
                                     links_.options->Snapshot(), ProcessImageProc().focusValue());
}

std::uint8_t* TrackerPageServices::SpareImageBuffer() { return links_.imageBuffers->spare(); }

void TrackerPageServices::ShowSpareImage() {
  std::uint8_t* spare = links_.imageBuffers->spare();
  // Without a spare buffer, the camera image is left unchanged. Otherwise both the processing and
  // the display pointers are set to the spare buffer, so each shows it.
  if (spare == nullptr) return;
  camera_.image().processing = spare;
  camera_.image().display = spare;
}

void TrackerPageServices::StoreCalibrationEyeCentres() {
  // The frame thread is parked while the binding's frame and the processor's scales are read, then
  // resumed.
  links_.frameThread->Park();
  const ImageScales& scales = ProcessImageProc().scales();
  *links_.storedEyeCentres =
      EyeCentresFromFrame(binding_.frame(), scales.densityXPixPerMm, scales.densityYPixPerMm);
  links_.frameThread->Resume();
}

int TrackerPageServices::RunCalibrationScreen(QWidget& parent,
                                              const CalibrationScreenSetup& screen) {
  // Returns -1 when no calibration work is linked, that is, when no main dialog calibration is
  // available.
  if (links_.calibration == nullptr) return -1;
  return links_.calibration->RunSettingsPageCalibration(&parent, screen.setup, screen.previous,
                                                        screen.user);
}

void TrackerPageServices::TellCalibrationNotSaved(QWidget& parent,
                                                  const std::filesystem::path& file) {
  vistrel::TellCalibrationNotSaved(&parent, file);
}

std::optional<std::filesystem::path> TrackerPageServices::ChooseFile(
    QWidget& parent, const FileDialogRequest& request) {
  QFileDialog dialog(&parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts any name. Opening accepts only an existing file.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(request.filter));
  dialog.setDefaultSuffix(DefaultSuffix(request.defaultExtension));
  std::error_code error;
  // If imageFolder is not a directory, or the check fails and sets error, the dialog starts in its
  // parent folder instead.
  const std::filesystem::path folder = std::filesystem::is_directory(links_.imageFolder, error)
                                           ? links_.imageFolder
                                           : links_.imageFolder.parent_path();
  dialog.setDirectory(QString::fromStdString(folder.string()));
  // Cancelling, or accepting with nothing selected, yields no path.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // Only the first selected file is returned.
  return std::filesystem::path(chosen.front().toStdString());
}

}  // namespace vistrel
