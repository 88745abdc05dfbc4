// The calibration score dialog.
#include "CCalScoring.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CalibrationRun.h"
#include "FrameHandOver.h"
#include "NamedLabel.h"
#include "WindowStackEvents.h"

namespace vistrel {
namespace {

// Builds one titled box holding a fixed "Score:" label and, after it, the score text.
QGroupBox* ScoreGroup(const char* groupName, const char* title, const char* labelName,
                      const char* textName, const std::string& text, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(groupName);
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(namedLabel(labelName, "Score:", group));
  layout->addWidget(namedLabel(textName, QString::fromStdString(text), group));
  return group;
}

}  // namespace

CCalScoring::CCalScoring(const EyeScores& previous, const EyeScores& fresh, const std::string& user,
                         QWidget* parent, const Languages& languages)
    : QDialog(parent) {
  setObjectName("IDD_CalScoring");
  setWindowTitle("Calibration Scoring");

  auto* guidelines = new QGroupBox("Scoring Guidelines", this);
  guidelines->setObjectName("IDC_grpScoring");
  auto* table = new QGridLayout(guidelines);
  // Each row holds the range text, the object name and the text of the rating label. Only the
  // rating label gets an object name, so only it appears in controlNames_.
  const char* rows[][3] = {{"0 - 10", "IDC_txtExcelent", "Excellent !"},
                           {"10 - 20", "IDC_txtGood", "Good"},
                           {"20 - 30", "IDC_txtFair", "Fair"},
                           {"30 +", "IDC_txtPoor", "Poor"}};
  // The loop bound of 4 is the number of rows above.
  for (int row = 0; row < 4; ++row) {
    table->addWidget(new QLabel(rows[row][0], guidelines), row, 0);
    table->addWidget(namedLabel(rows[row][1], rows[row][2], guidelines), row, 1);
  }

  auto* done = new QPushButton("Done", this);
  done->setObjectName("IDC_Done");
  auto* improve = new QPushButton("Try to Improve Score", this);
  improve->setObjectName("IDC_ImproveScore");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDC_Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(done);
  buttons->addWidget(improve);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(namedLabel("IDC_CurrentUser", QString::fromStdString(user), this));
  // The current group shows `previous` through ScoreText, while the new group shows `fresh`
  // through NewScoreText.
  layout->addWidget(ScoreGroup("IDC_grpCurrent", "Current Calibration", "IDC_txtScoreCurrent",
                               "IDC_PreviousScore", ScoreText(previous), this));
  layout->addWidget(ScoreGroup("IDC_grpNew", "New Calibration", "IDC_txtScoreBestNew",
                               "IDC_NewScore", NewScoreText(fresh), this));
  layout->addWidget(guidelines);
  layout->addLayout(buttons);

  // `this->` is required because inside this constructor the local button named `done` hides the
  // member function.
  connect(done, &QPushButton::clicked, this, [this] { this->done(kCalibrationFinished); });
  connect(improve, &QPushButton::clicked, this, [this] { this->done(kCalibrationImprove); });
  connect(cancel, &QPushButton::clicked, this, [this] { this->done(kCalibrationCancelled); });
  TranslateDialog(controlNames_, "IDD_CalScoring", this, languages);
}

// A no-op when done() has already left the stack.
CCalScoring::~CCalScoring() { stackPlace_.Leave(); }

// Enter ignores a second call while the dialog is on the stack, so showing it again does not push
// it twice. Unlike the error dialog, this dialog changes no display switches.
void CCalScoring::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  stackPlace_.Enter(links_.stack, *this);
}

// Nothing is drawn here. Every frame event is handed to the main dialog's actions, when there are
// any, and is not passed on to QDialog.
bool CCalScoring::event(QEvent* event) {
  if (FrameEvent::Handle(event, [this](const FrameHandOver& frame) {
        if (links_.actions != nullptr) RunFrameActions(*links_.actions, frame.results.frame);
      })) {
    return true;
  }
  return QDialog::event(event);
}

// accept() is not overridden, so QDialog::accept also arrives here, with QDialog::Accepted as the
// result.
void CCalScoring::done(int result) {
  stackPlace_.Leave();
  QDialog::done(result);
}

// Escape ends with the same code as the Cancel button.
void CCalScoring::reject() { done(kCalibrationCancelled); }

}  // namespace vistrel
