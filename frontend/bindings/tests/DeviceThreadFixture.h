// Test fixture of the device thread tests: a QApplication for the test program, a scratch folder
// of the test's own holding the data roots, the registry store, the profile settings and the
// organisation-wide settings; the simulated device library's test controls reached through the
// same library the thread loads; a recording of what the thread tells the person; and waits
// with deadlines that fail saying what they waited for.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include "ProgramSettings.h"
#include "Settings.h"
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ApplicationLoop.h"
#include "OwnIpcPrefix.h"
#include "Sondrel2Library.h"
#include "Sondrel2Thread.h"
#include "UserNotices.h"
#include "platform/DataFolders.h"
#include "platform/Library.h"
#include "platform/RegistryStore.h"
#include "sondrel2/Sondrel2.h"

namespace ravix {

// Records the thread's boxes and its request to end the program.
class RecordingNotices : public UserNotices {
 public:
  void warning(const QString& text) override {
    std::lock_guard lock(mutex_);
    warnings_ << text;
  }
  void critical(const QString& text) override {
    std::lock_guard lock(mutex_);
    criticals_ << text;
  }
  void endProgram(RavixExitCode code) override {
    std::lock_guard lock(mutex_);
    exitCodes_.push_back(code);
  }
  QStringList warnings() {
    std::lock_guard lock(mutex_);
    return warnings_;
  }
  QStringList criticals() {
    std::lock_guard lock(mutex_);
    return criticals_;
  }
  std::vector<RavixExitCode> exitCodes() {
    std::lock_guard lock(mutex_);
    return exitCodes_;
  }

 private:
  std::mutex mutex_;
  QStringList warnings_;
  QStringList criticals_;
  std::vector<RavixExitCode> exitCodes_;
};

// A user who keeps the head still and looks where the control channel says; the screen is the
// test display's (tools/with-x11: 1280 x 1024).
inline constexpr int kScreenWidthPix = 1280;
inline constexpr int kScreenHeightPix = 1024;

class DeviceThreadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ravix_device_thread_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
      application_ = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName("Morvane");
    QCoreApplication::setApplicationName("Ravix");
    qInstallMessageHandler(&DeviceThreadTest::keepLogLine);
  }
  static void TearDownTestSuite() {
    qInstallMessageHandler(nullptr);
    // Qt's queued stop of its animation timer runs before the application goes, or no animation
    // of the next suite's application moves (ApplicationLoop.h).
    finishPostedWork();
    application_.reset();
  }

  // The thread's log lines of the running test (kept, not printed: the thread logs a lot).
  static QStringList logLines() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  static void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard lock(logMutex_);
    log_ << text;
  }

  void SetUp() override {
    {
      std::lock_guard lock(logMutex_);
      log_.clear();
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    folder_ = std::filesystem::temp_directory_path() /
              ("ravix_device_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ::setenv("MORVANE_DATA_DIR", folder_.c_str(), 1);
    ::setenv("MORVANE_IPC_PREFIX",
             platform::testing::runPrefixFollowedBy("rdt" + std::to_string(::getpid()) + "_" +
                                                    name + "_")
                 .c_str(),
             1);
    for (const char* variable : {"SONDREL2_SIM_DEVICES", "SONDREL2_SIM_MODEL", "SONDREL2_SIM_FPS",
                                 "SONDREL2_SIM_START_RESULT", "SONDREL2_SIM_REGISTERS",
                                 "SONDREL2_SIM_CALIBRATE_ERRORS", "SONDREL2_SIM_NOISE"}) {
      ::unsetenv(variable);
    }
    ::setenv("SONDREL2_SIM_START_DELAY_MS", "0", 1);
    std::ofstream(folder_ / "user.txt") << "screen 1280 1024 285 215\nfixate 50% 50% 600000\n";
    ::setenv("EYESIM_SCENARIO", (folder_ / "user.txt").c_str(), 1);

    // The profile settings: the program points Settings() at the current profile's folder.
    pointSettingsAtFolders(QString::fromStdString((folder_ / "profiles" / "Default").string()),
                           QString::fromStdString((folder_ / "system").string()));
    setup_.registryFile = folder_ / "registry.ini";

    simulator_ = platform::Library::load(standInPath().string());
    ASSERT_TRUE(simulator_.isLoaded()) << simulator_.errorText();
    simReset();
  }

  void TearDown() override {
    thread_.reset();
    if (simulator_.isLoaded()) simReset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static std::filesystem::path binFolder() { return platform::programDir(); }
  static std::filesystem::path standInPath() { return binFolder() / "libSondrel2.so"; }

  // Sets a test control of the simulated library and makes it read the environment again.
  void simulate(const char* name, const std::string& value) {
    ::setenv((std::string("SONDREL2_SIM_") + name).c_str(), value.c_str(), 1);
    simReset();
  }
  void simReset() { sim<SondrelSim_Reset_t>("SondrelSim_Reset")(); }
  // The calibration the device itself has in force (the one it applied last), whatever the
  // thread's own record says; -1 when the device cannot be asked.
  int calibrationOnDevice() {
    int calibration = -1;
    const int result = sim<SondrelSim_AppliedCalibration_t>("SondrelSim_AppliedCalibration")(
        thread_->deviceId(), &calibration);
    EXPECT_EQ(result, 0) << "the device was not asked for its calibration";
    return calibration;
  }

  // An entry point of the stand-in library the thread loads by default.
  template <class F>
  F sim(const char* name) {
    auto* function = reinterpret_cast<F>(simulator_.symbol(name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  // A value of the device's settings as the device now holds it.
  double deviceValue(int device, const char* setting) {
    int settings = 0;
    sim<SondrelSettings_Create_t>("SondrelSettings_Create")(0, &settings);
    sim<SondrelDevice_ExportSettings_t>("SondrelDevice_ExportSettings")(device, settings);
    double value = -12345;
    EXPECT_EQ(sim<SondrelSettings_GetValue_t>("SondrelSettings_GetValue")(
                  settings, setting, Sondrel_TYPE_FLOAT64, 0, &value),
              0)
        << setting;
    return value;
  }

  // A value the thread put into its settings container.
  double sentValue(const char* setting) {
    double value = -12345;
    EXPECT_EQ(sim<SondrelSettings_GetValue_t>("SondrelSettings_GetValue")(
                  thread_->settingsContainer(), setting, Sondrel_TYPE_FLOAT64, 0, &value),
              0)
        << setting;
    return value;
  }

  void useRegistryPath(const std::filesystem::path& library) {
    platform::RegistryStore store(setup_.registryFile);
    ASSERT_TRUE(store.write(kSondrel2RegistrySection, kSondrel2RegistryKey, library.string()));
  }

  void makeThread() { thread_ = std::make_unique<Sondrel2Thread>(notices_, setup_); }

  // Spins the event loop until `done` or the deadline; fails naming what it waited for.
  static bool waitFor(const std::function<bool()>& done, int timeoutMs, const std::string& what) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) {
        ADD_FAILURE() << "waited " << timeoutMs << " ms for " << what;
        return false;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return true;
  }

  QString profileFolder() const {
    return QString::fromStdString((folder_ / "profiles" / "Default" / "Morvane").string());
  }

  static inline std::unique_ptr<QApplication> application_;
  static inline std::mutex logMutex_;
  static inline QStringList log_;
  std::filesystem::path folder_;
  platform::Library simulator_;
  RecordingNotices notices_;
  Sondrel2ThreadSetup setup_;
  std::unique_ptr<Sondrel2Thread> thread_;
};

}  // namespace ravix
