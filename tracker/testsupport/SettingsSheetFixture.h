// A settings sheet on a real display for one test: a private data folder (and, through
// OwnExchangeBlock.cpp, a shared block of the program's own), the tracker's english language
// file, a live options block with the defaults, and a host that provides the tracker's own
// services (options mutex, publish, parking, camera page choice) and records what the main
// dialog would do (window stack, cursor and clicks, saves).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CVideoCap.h"
#include "FrameThreadEvents.h"
#include "LanguageTree.h"
#include "Languages.h"
#include "Log.h"
#include "Settings.h"
#include "SettingsPageTemplate.h"
#include "SettingsStore.h"
#include "Sondrel2Binding.h"
#include "Sondrel2CalibrationFiles.h"
#include "TempDataFolder.h"
#include "TrackerSheetHost.h"
#include "UserCalibrations.h"
#include "UserSettings.h"

namespace vistrel::test {

// The main dialog's side of the host, recorded.
class RecordingSheetHost : public TrackerSheetHost {
 public:
  using TrackerSheetHost::TrackerSheetHost;

  void EnterWindowStack(Settings&) override { calls.push_back("EnterWindowStack"); }
  void LeaveWindowStack() override { calls.push_back("LeaveWindowStack"); }
  void MoveCursorToGaze(FrameState&) override { calls.push_back("MoveCursorToGaze"); }
  void GiveClickFeedback(const FrameState&) override { calls.push_back("GiveClickFeedback"); }
  void ExecutePendingClick(const FrameState&) override { calls.push_back("ExecutePendingClick"); }
  void SaveAllSettings() override { calls.push_back("SaveAllSettings"); }
  void SetCurrentUserText(const std::string& text) override { currentUserText = text; }
  bool UseSumixCameraPage() override {
    return sumixCamera ? *sumixCamera : TrackerSheetHost::UseSumixCameraPage();
  }
  void ParkFrameThread() override {
    calls.push_back("ParkFrameThread");
    TrackerSheetHost::ParkFrameThread();
  }
  void ClearSelectedLanguage() override {
    calls.push_back("ClearSelectedLanguage");
    TrackerSheetHost::ClearSelectedLanguage();
  }

  std::vector<std::string> calls;
  std::string currentUserText;
  std::optional<bool> sumixCamera;
};

class SettingsSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_settings_sheet_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  SettingsSheetTest() {
    std::filesystem::create_directories(data_);
    ProcessLog().SetFolder(data_);
    LoadLanguageFile(languages_.selected, LanguageFolder() / "english_v6.vstl");
    LoadLanguageFile(languages_.defaultLanguage, LanguageFolder() / "english_v6.vstl");
    UserSettings(store_, environment()).LoadUserSettings(data_, "Settings_Default User.txt", live_);
  }
  ~SettingsSheetTest() override { sheet_.reset(); }

  UserSettingsEnvironment environment() { return {folder_ / "common", {}, nullptr, nullptr}; }

  // The sheet over the data folder as the test prepared it.
  Settings& OpenSheet() {
    sheet_.reset();
    context_ = std::make_unique<SettingsSheetContext>(SettingsSheetContext{live_,
                                                                           startup_.currentUserName,
                                                                           data_,
                                                                           environment(),
                                                                           memory_,
                                                                           host_,
                                                                           calibrations_,
                                                                           languages_,
                                                                           {}});
    sheet_ = std::make_unique<Settings>(*context_);
    return *sheet_;
  }

  // The page with this language section, its window created.
  template <typename Page>
  Page& ShowPage(const char* section) {
    for (int index = 0; index < sheet_->pageCount(); ++index) {
      if (sheet_->page(index)->sectionName() == section) {
        sheet_->tabs()->setCurrentIndex(index);
        sheet_->page(index)->InitDialog();
        return *qobject_cast<Page*>(sheet_->page(index));
      }
    }
    ADD_FAILURE() << "no page " << section;
    std::abort();
  }

  // Runs act on the next modal window other than `except` that opens, from the event loop.
  static void WhenModalOpens(std::function<void(QWidget*)> act, QWidget* except = nullptr) {
    auto* timer = new QTimer(application_.get());
    QObject::connect(timer, &QTimer::timeout, [timer, act, except] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == except || !modal->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      act(modal);
    });
    timer->start(10);
  }
  // Presses a button of the next message box and keeps its text.
  static void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr,
                                   QWidget* except = nullptr) {
    WhenModalOpens(
        [button, text](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          ASSERT_NE(box, nullptr) << "the modal window is no message box";
          if (text != nullptr) *text = box->text();
          box->button(button)->click();
        },
        except);
  }

  static inline std::unique_ptr<QApplication> application_;
  TempDataFolder folder_;
  std::filesystem::path data_ = folder_ / "data";
  SettingsStore store_;
  Languages languages_;
  LiveOptions live_{};
  StartupValues startup_;
  FrameThreadEvents events_;
  Sondrel2Binding binding_;
  RecordingSheetHost host_{live_, startup_, events_, ProcessVideoCap(), binding_};
  // The users' calibrations in the data folder, as the program keeps them.
  ExchangeCalibrationEngine calibrationEngine_;
  Sondrel2CalibrationFiles deviceCalibrationFiles_{binding_};
  UserCalibrations calibrations_{data_, calibrationEngine_, deviceCalibrationFiles_};
  SettingsSheetMemory memory_;
  std::unique_ptr<SettingsSheetContext> context_;
  std::unique_ptr<Settings> sheet_;
};

}  // namespace vistrel::test
