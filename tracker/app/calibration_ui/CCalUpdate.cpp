// The calibration update dialog.
#include "CCalUpdate.h"

#include <SondrelAPI.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "CImageProc.h"
#include "CalibrationBias.h"
#include "CalibrationNotSavedNotice.h"
#include "EyeCodes.h"
#include "FrameHandOver.h"
#include "NamedLabel.h"
#include "WindowStackEvents.h"

namespace vistrel {
namespace {

// Wraps the text so that the long instruction lines fit the dialog's width instead of widening it.
QLabel* wrappedLabel(const char* name, const QString& text, QWidget* parent) {
  QLabel* label = namedLabel(name, text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Only references to the engine and calibrations are kept, while the user name is copied.
CCalUpdate::CCalUpdate(CalibrationEngine& engine, const UserCalibrations& calibrations,
                       const std::string& user, QWidget* parent, const Languages& languages)
    : QDialog(parent), engine_(engine), calibrations_(calibrations), user_(user) {
  setObjectName("IDD_CalUpdate");
  setWindowTitle("Calibration Update");
  auto* instructions = new QGroupBox("Instructions", this);
  instructions->setObjectName("IDC_grpInstructions");
  auto* lines = new QVBoxLayout(instructions);
  lines->addWidget(
      wrappedLabel("IDC_txtInstructions1",
                   "\u00b7 Stare at the center of the target.  Allow the cursor to drift "
                   "wherever it will.  Do not try to force it to the center of the target.",
                   instructions));
  lines->addWidget(wrappedLabel("IDC_txtInstructions2",
                                "\u00b7 Perform a mouse click while staring at the center of the "
                                "target. You may repeat this step as often as you wish.",
                                instructions));
  lines->addWidget(
      wrappedLabel("IDC_txtInstructions3", "\u00b7 Click on the \"OK\" button.", instructions));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("IDC_MyOk");
  // Auto-default stays off, so focusing OK never makes it the button that Enter presses.
  ok->setAutoDefault(false);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(wrappedLabel("IDC_CurrentUser", QString::fromStdString(user), this));
  bottom->addStretch();
  bottom->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(instructions);
  // Room for the target in the middle of the window.
  layout->addSpacing(static_cast<int>(Display_ToPixY(kUpdateTargetDiameterMm)) + 40);
  layout->addLayout(bottom);
  // The width is three target diameters but never below 480 pixels. For example, a target of 200
  // pixels gives 600, and one of 100 pixels gives 480.
  setMinimumWidth(std::max(480, static_cast<int>(Display_ToPixX(kUpdateTargetDiameterMm)) * 3));

  // OK ends the dialog with 0. Bias clicks have already been applied and saved one by one, so
  // nothing is committed here.
  connect(ok, &QPushButton::clicked, this, [this] { done(0); });
  TranslateDialog(controlNames_, "IDD_CalUpdate", this, languages);
}

CCalUpdate::~CCalUpdate() { stackPlace_.Leave(); }

// This uses the window's frame rectangle, border and title bar included, so paintEvent maps the
// point into client coordinates before drawing.
QPoint CCalUpdate::targetCentre() const { return frameGeometry().center(); }

bool CCalUpdate::event(QEvent* event) {
  if (FrameEvent::Handle(event, [this](const FrameHandOver& frame) { OnFrame(frame.results); })) {
    return true;
  }
  return QDialog::event(event);
}

// Gaze is recorded only while a device calibration is set, and only for found left or right eyes,
// with the side used as the array index. An eye that is lost keeps its last point. The frame
// actions run for every frame either way.
void CCalUpdate::OnFrame(const FrameReport& report) {
  if (device_) {
    for (const EyeMark& eye : report.channels) {
      if (eye.state == kEyeFound && (eye.side == kLeftEye || eye.side == kRightEye)) {
        eyeGaze_[static_cast<std::size_t>(eye.side)] = LPoint{eye.gazeXPix, eye.gazeYPix};
      }
    }
  }
  if (links_.actions != nullptr) RunFrameActions(*links_.actions, report.frame);
}

void CCalUpdate::done(int result) {
  stackPlace_.Leave();
  QDialog::done(result);
}

// The window's frame is centred on its screen on every show, which puts the target centre at the
// screen's centre.
void CCalUpdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  stackPlace_.Enter(links_.stack, *this);
  if (QScreen* desktop = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(desktop->geometry().center());
    move(frame.topLeft());
  }
}

// The circles are drawn largest first, so each smaller one paints over the last: a grey disc, a
// black one of 6 mm and a white dot of 1 mm.
void CCalUpdate::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  const QPoint centre = mapFromGlobal(targetCentre());
  const struct {
    double diameterMm;
    QColor colour;
  } circles[] = {
      {kUpdateTargetDiameterMm, QColor(120, 120, 120)}, {6.0, Qt::black}, {1.0, Qt::white}};
  for (const auto& circle : circles) {
    // The radius comes from the odd pixel diameter. A diameter of 7 gives a radius of 3 and a
    // 7-pixel square centred on `centre`.
    const int radius = (OddDiameterPix(Display_ToPixX(circle.diameterMm)) - 1) / 2;
    painter.setPen(circle.colour);
    painter.setBrush(circle.colour);
    painter.drawEllipse(
        QRect(centre.x() - radius, centre.y() - radius, 2 * radius + 1, 2 * radius + 1));
  }
}

// Other buttons go to QDialog. Both the click and the target centre are in global screen
// coordinates, so their offset does not depend on where the dialog sits.
void CCalUpdate::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  const QPoint click = event->globalPosition().toPoint();
  const QPoint centre = targetCentre();
  // Anywhere in the client area: the click's offset from the target is the error to remove.
  const bool saved = ApplyBiasClick(engine_, {click.x(), click.y()}, {centre.x(), centre.y()},
                                    calibrations_, user_);
  // One notice at a time: the clicks that follow while it shows land on it, not here.
  if (!saved && !notSavedNotice_) {
    // The notice deletes itself when closed, and the QPointer then turns null, so a later failed
    // save can show a new notice.
    notSavedNotice_ = ShowCalibrationNotSaved(this, calibrations_.File(user_));
  }
  // The device bias is applied whether or not the file was saved, using the latest gaze points
  // kept by OnFrame.
  if (device_) {
    device_->AddBias(DeviceEyeBiases({centre.x(), centre.y()}, eyeGaze_,
                                     {Display_GetSizeXPix(), Display_GetSizeYPix()}));
  }
}

}  // namespace vistrel
