// The tracker's stand-in main window.
#include "app/MainWindowStandIn.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CAbout.h"
#include "app/CExit.h"
#include "app/CEyeTrackerApp.h"
#include "pipeline/CVideoCap.h"
#include "pipeline/Log.h"

namespace vistrel {

MainWindowStandIn::MainWindowStandIn(CEyeTrackerApp& app, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName("IDD_EyeTracker");
  // Every widget is parented to the dialog, which deletes them; the object names are set before
  // TranslateDialog runs below.
  auto* user = new QLabel(QString::fromStdString(app.currentUserText()), this);
  user->setObjectName("IDC_CurrentUser");
  status_ = new QLabel(this);
  status_->setObjectName("IDC_Status");
  auto* about = new QPushButton("About", this);
  about->setObjectName("IDC_About");
  auto* exit = new QPushButton("Exit", this);
  exit->setObjectName("IDC_Exit");
  // Neither button is auto-default, so Enter does not press Exit or About.
  exit->setAutoDefault(false);
  about->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(about);
  buttons->addStretch();
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(user);
  layout->addWidget(status_);
  layout->addLayout(buttons);

  connect(exit, &QPushButton::clicked, this, &MainWindowStandIn::OnExit);
  connect(about, &QPushButton::clicked, this, &MainWindowStandIn::OnAbout);
  TranslateDialog(controlNames_, "IDD_EyeTracker", this);
  setWindowTitle(CEyeTrackerApp::kMainWindowTitle);
  resize(360, 120);

  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &MainWindowStandIn::ShowFrameCount);
  // The count refreshes every 500 ms, and ShowFrameCount runs once now so the label is filled
  // before the first tick.
  timer->start(500);
  ShowFrameCount();
}

int MainWindowStandIn::RunModal() {
  // Hidden, the dialog is never shown; a local event loop runs until done emits finished, and its
  // result is returned as exec's would be.
  if (!app_.hidden()) return exec();
  winId();  // the window exists, so a second copy finds it, but it is never shown
  QEventLoop loop;
  int result = 0;
  connect(this, &QDialog::finished, &loop, [&](int finished) {
    result = finished;
    loop.quit();
  });
  loop.exec();
  return result;
}

void MainWindowStandIn::ShowFrameCount() {
  status_->setText(QString("Frames: %1").arg(ProcessVideoCap().frameCounter()));
}

void MainWindowStandIn::OnExit() {
  CExit confirm(this);
  // Anything but Yes in the confirmation leaves the program running.
  if (confirm.exec() != CExit::kResultYes) return;
  LogMessage("OnExit Called");
  done(kResultExit);
}

void MainWindowStandIn::OnAbout() {
  CAbout about(app_.cameraSerialNumber(), this);
  about.exec();
}

void MainWindowStandIn::reject() { OnExit(); }

void MainWindowStandIn::done(int result) {
  // Every ending, the confirmed exit included, shuts the application down before the dialog
  // closes.
  app_.ShutDown(false);
  QDialog::done(result);
}

}  // namespace vistrel
