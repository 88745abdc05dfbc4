// The calibration screen's target error dialog.
#include "app/calibration/CCalError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/calibration/CalibrationRun.h"

namespace vistrel {
namespace {

// With autoDefault off, Enter does not click whichever button has focus.
QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// The object name matches an entry of controlNames_ or the dialog's name, which is how
// TranslateDialog finds the control.
QLabel* Label(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

CCalError::CCalError(const std::string& user, QWidget* parent, const Languages& languages)
    : QDialog(parent) {
  setObjectName("IDD_CalError");
  setWindowTitle("Calibration Error");
  auto* tryAgain = Button("IDC_TryAgain", "Try Again", this);
  auto* quit = Button("IDC_QuitCalibration", "Quit Calibration", this);
  auto* save = Button("IDC_SaveImage", "Save Image", this);
  auto* liveFull = Button("IDC_ViewFullSize1", "View Full Size", this);
  auto* errorFull = Button("IDC_ViewFullSize2", "View Full Size", this);
  // Save Image and both View Full Size buttons stay disabled and get no click connection below.
  for (QPushButton* seam : {save, liveFull, errorFull}) seam->setEnabled(false);
  auto* liveFrame = Label("IDC_LiveImage", QString(), this);
  auto* errorFrame = Label("IDC_ErrorImage", QString(), this);
  for (QLabel* frame : {liveFrame, errorFrame}) {
    // Both image frames keep a fixed 320 x 240 box, so the layout does not change size while they
    // are empty.
    frame->setFixedSize(320, 240);
    frame->setFrameShape(QFrame::Box);
  }

  // Columns pair each caption with its frame and full-size button: column 0 is the error image
  // (IDC_ViewFullSize2), column 1 the live image (IDC_ViewFullSize1). Rows run caption, frame,
  // button.
  auto* images = new QGridLayout;
  images->addWidget(Label("IDC_txtErrorImage", "Error Image", this), 0, 0);
  images->addWidget(Label("IDC_txtLiveImage", "Live Image", this), 0, 1);
  images->addWidget(errorFrame, 1, 0);
  images->addWidget(liveFrame, 1, 1);
  images->addWidget(errorFull, 2, 0);
  images->addWidget(liveFull, 2, 1);
  // The stretch pushes Quit Calibration to the right, away from Try Again and Save Image.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(tryAgain);
  buttons->addWidget(save);
  buttons->addStretch();
  buttons->addWidget(quit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label("IDC_CurrentUser", QString::fromStdString(user), this));
  layout->addLayout(images);
  layout->addLayout(buttons);

  // Only these two buttons end the dialog, each with the end code the calibration screen expects.
  connect(tryAgain, &QPushButton::clicked, this, [this] { done(kCalibrationTryAgain); });
  connect(quit, &QPushButton::clicked, this, [this] { done(kCalibrationQuit); });
  // Translation runs last, once every named child exists, so each control in controlNames_ can be
  // found by its object name.
  TranslateDialog(controlNames_, "IDD_CalError", this, languages);
}

// Enter, and any other accept, ends with the quit code rather than Accepted.
void CCalError::accept() { done(kCalibrationQuit); }

// Escape and the close button quit too, so the result is never QDialog::Rejected.
void CCalError::reject() { done(kCalibrationQuit); }

}  // namespace vistrel
