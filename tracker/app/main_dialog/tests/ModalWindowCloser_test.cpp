// The end requested by another program closes every window over the main dialog, the way the
// user would cancel each, before the main dialog ends: a popup menu, a message box, a dialog that
// refuses to cancel, a dialog its caller opens once the one before was closed, and the settings
// sheet under them, each returning from its own loop in turn.
#include "ModalWindowCloser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace vistrel {
namespace {

// A dialog whose Escape does nothing (a screen that only its own run may end).
class StubbornDialog : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override {}
};

class ModalWindowCloserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No window of this test needs the X server; none takes another test's focus.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "modal_window_closer_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  static inline std::unique_ptr<QApplication> application_;
};

// Runs `body` once the event loop of `dialog` runs.
void WhenRunning(QDialog& dialog, std::function<void()> body) {
  QTimer::singleShot(0, &dialog, std::move(body));
}

TEST_F(ModalWindowCloserTest, EveryWindowOverTheMainDialogIsClosedInTurnThenTheEndIsReported) {
  QDialog main;
  std::vector<std::string> returned;
  int reports = 0;
  ModalWindowCloser closer(main, [&] {
    ++reports;
    main.done(7);
  });

  // Ends every loop, so that a failure ends the test instead of hanging it.
  QTimer watchdog;
  watchdog.setInterval(100);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
        dialog->done(-1);
      }
    }
  });
  QTimer::singleShot(10000, &watchdog, [&] { watchdog.start(); });

  WhenRunning(main, [&] {
    QDialog sheet(&main);
    WhenRunning(sheet, [&] {
      StubbornDialog stubborn(&sheet);
      WhenRunning(stubborn, [&] {
        QMessageBox box(QMessageBox::Question, "Vistrel", "Save?",
                        QMessageBox::Yes | QMessageBox::No, &stubborn);
        WhenRunning(box, [&] {
          QMenu menu(&box);
          menu.addAction("About");
          QTimer::singleShot(50, &menu, [&] { closer.Start(); });
          menu.exec(QPoint(10, 10));
          returned.push_back("menu");
        });
        box.exec();
        returned.push_back("box");
      });
      stubborn.exec();
      returned.push_back("stubborn");
      // The caller goes on to its next window, as the calibration screen's run does.
      QDialog next(&sheet);
      next.exec();
      returned.push_back("next");
    });
    sheet.exec();
    returned.push_back("sheet");
  });

  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(main.exec(), 7) << "the end was not reported within 10 s";
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(returned, (std::vector<std::string>{"menu", "box", "stubborn", "next", "sheet"}));
  EXPECT_GE(timer.elapsed(), ModalWindowCloser::kForceAfterMs) << "the stubborn dialog was "
                                                                  "asked to cancel first";
  EXPECT_FALSE(closer.closing());
}

TEST_F(ModalWindowCloserTest, WithNothingOverTheMainDialogTheEndIsReportedAtOnce) {
  QDialog main;
  int reports = 0;
  ModalWindowCloser closer(main, [&] { ++reports; });
  closer.Start();  // the main dialog does not even run modally (a hidden start)
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(closer.closing());
}

}  // namespace
}  // namespace vistrel
