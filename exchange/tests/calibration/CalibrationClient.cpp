// A program of the exchange library for the calibration tests: it includes only the public
// header, links only libSondrelAPI.so, and runs one scenario named on its command line through
// the library's calibration functions, as the tracker (or a client beside it) would. It prints
// one "FAIL: ..." line for every check that does not hold and exits with 0 only when all hold.
//
//   calibration_client tracker-calibrates <folder>   a whole calibration, files written and read
//   calibration_client tracker-with-client           a client process beside the tracker
//   calibration_client client-checks                 (started by the previous scenario)
#include <SondrelAPI.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

int failures = 0;

// The exit code of the child once it ended, or -1 when it did not end within `limit` (it is
// killed then) or did not exit normally.
int ExitCodeWithin(pid_t child, std::chrono::seconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) != child) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void check(bool ok, const std::string& what) {
  if (ok) return;
  ++failures;
  std::printf("FAIL: %s\n", what.c_str());
  std::fflush(stdout);
}

std::string text(double v) { return std::to_string(v); }

// The simulated user: each eye's vector is a linear function of where it looks on the screen.
CalibrationEyeSample eyeLookingAt(double x, double y, double gain) {
  const double w = Display_GetSizeXPix(), h = Display_GetSizeYPix();
  return {(x - w / 2) / gain, (y - h / 2) / gain, true, {}};
}

CalibrationImageData framesLookingAt(double x, double y) {
  return {eyeLookingAt(x, y, 1000.0), eyeLookingAt(x, y, 1300.0)};
}

std::vector<char> bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a calibration of `style` to the end through the exports, looking at every target.
void calibrate(CalibrationStyle style) {
  check(Calibrate_Initialize(true, true, style, 10) == CalErr_Ok, "initialise");
  std::uint32_t index = 0;
  int targets = 0;
  while (Calibrate_GetNextUncalibratedTargetIndex(index) && targets++ < 16) {
    std::int32_t x = 0, y = 0;
    check(Calibrate_GetTargetPosition(index, x, y) == CalErr_Ok, "target position");
    check(Calibrate_CalibrateTarget(index, 30.0) == CalErr_Ok, "start target");
    CalibrationStatus status = CalStatus_Calibrating;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (status == CalStatus_Calibrating && std::chrono::steady_clock::now() < giveUp) {
      Calibrate_SendImageData(framesLookingAt(x, y));
      check(Calibrate_GetStatus(status) == CalErr_Ok, "status");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    check(status == CalStatus_Ready, "target " + std::to_string(index) + " ended ready");
    check(Calibrate_CalibrationActive() == (targets < (style == CalStyle_FivePoint ? 5 : 16)),
          "calibration active while targets remain");
  }
}

// Screen distance in mm between a mapped point and where the eye looked.
double errorMm(std::int32_t mx, std::int32_t my, double x, double y) {
  return std::hypot((mx - x) * Display_GetSizeXMM() / Display_GetSizeXPix(),
                    (my - y) * Display_GetSizeYMM() / Display_GetSizeYPix());
}

int trackerCalibrates(const std::string& folder) {
  check(CreateNamedMutex(), "this process becomes the tracker");
  check(Display_GetSizeXPix() > 0, "a screen to calibrate on");
  calibrate(CalStyle_SixteenPoint);
  double leftMm = -1, rightMm = -1;
  check(Calibrate_GetScore(leftMm, rightMm) == CalErr_Ok, "score");
  check(leftMm >= 0 && leftMm < 0.5 && rightMm >= 0 && rightMm < 0.5,
        "scores of a calibration that only truncates: " + text(leftMm) + " " + text(rightMm));
  check(Calibrate_FinishCalibration() == CalErr_Ok, "finish");
  Calibrate_SendImageData(CalibrationImageData{});
  check(!Calibrate_CalibrationActive(), "no calibration active after finishing");
  check(Calibrate_CurrentLeftValid() && Calibrate_CurrentRightValid(), "applied calibration");
  check(Calibrate_CurrentLeftScore() == leftMm, "applied left score");

  // Every target maps back within the calibration's own score, and points between targets too.
  std::uint32_t count = 0;
  check(Calibrate_GetNumTargets(count) == CalErr_NotInitialized, "finishing ends the run");
  const double w = Display_GetSizeXPix(), h = Display_GetSizeYPix();
  const double looks[][2] = {{10, 10}, {w / 2, h / 2}, {w - 11, h - 11}, {w / 3, h * 0.7}};
  std::int32_t leftAt[4][2] = {};
  for (int i = 0; i < 4; ++i) {
    const CalibrationImageData eyes = framesLookingAt(looks[i][0], looks[i][1]);
    std::int32_t lx = 0, ly = 0, rx = 0, ry = 0;
    InterpolateLeft(eyes.left.x, eyes.left.y, lx, ly);
    InterpolateRight(eyes.right.x, eyes.right.y, rx, ry);
    check(errorMm(lx, ly, looks[i][0], looks[i][1]) <= leftMm + 0.5,
          "left eye maps within its error at look " + std::to_string(i));
    check(errorMm(rx, ry, looks[i][0], looks[i][1]) <= rightMm + 0.5,
          "right eye maps within its error at look " + std::to_string(i));
    leftAt[i][0] = lx;
    leftAt[i][1] = ly;
  }

  const std::string saved = folder + "/Calibration_Ann.cal";
  Calibrate_WriteData(saved.c_str(), 1017);
  const std::vector<char> written = bytesOf(saved);
  check(!written.empty(), "calibration file written");

  Calibrate_ReadData(saved.c_str(), 1018);
  check(!Calibrate_CurrentLeftValid() && Calibrate_CurrentLeftScore() == 1000.0,
        "a file of another tag resets the applied calibration");

  Calibrate_ReadData(saved.c_str(), 1017);
  check(Calibrate_CurrentLeftValid() && Calibrate_CurrentLeftScore() == leftMm,
        "the saved calibration is back");
  for (int i = 0; i < 4; ++i) {
    const CalibrationImageData eyes = framesLookingAt(looks[i][0], looks[i][1]);
    std::int32_t lx = 0, ly = 0;
    InterpolateLeft(eyes.left.x, eyes.left.y, lx, ly);
    check(lx == leftAt[i][0] && ly == leftAt[i][1], "the loaded calibration maps the same");
  }
  const std::string copy = folder + "/Calibration_Copy.cal";
  Calibrate_WriteData(copy.c_str(), 1017);
  check(bytesOf(copy) == written, "the loaded calibration is written back bit for bit");

  // A hostile file: the right tag and a record count of four billion.
  const std::string hostile = folder + "/Calibration_Bad.cal";
  const char bad[] = {'\xF9', '\x03', 0, 0, '\xFF', '\xFF', '\xFF', '\xFF', 1, 2, 3};
  std::ofstream(hostile, std::ios::binary).write(bad, sizeof bad);
  Calibrate_ReadData(hostile.c_str(), 1017);
  check(!Calibrate_CurrentLeftValid() && Calibrate_CurrentLeftScore() == 1000.0,
        "a corrupt file that the calibration did not come from resets it");
  Calibrate_ReadData(copy.c_str(), 1017);
  check(Calibrate_CurrentLeftValid(), "the copy is loaded");
  Calibrate_WriteData(hostile.c_str(), 1017);
  check(bytesOf(hostile + ".damaged") == std::vector<char>(bad, bad + sizeof bad),
        "a corrupt file is set aside whole");
  check(bytesOf(hostile) == written, "the calibration is written in place of a corrupt file");
  return failures == 0 ? 0 : 1;
}

int clientChecks() {
  std::uint32_t count = 0;
  CalibrationStatus status{};
  CalibrationStyle style = CalStyle_NinePoint;
  check(Calibrate_GetStatus(status) == CalErr_NotInitialized, "client: status refused");
  check(Calibrate_Initialize(true, true, style, 10) == CalErr_NotInitialized,
        "client: initialise refused");
  check(Calibrate_GetNumTargets(count) == CalErr_NotInitialized, "client: targets refused");
  std::int32_t x = 7, y = 7;
  InterpolateLeft(0.1, 0.1, x, y);
  check(x == 0 && y == 0, "client: no interpolation through the tracker's fit");
  Calibrate_SendImageData(framesLookingAt(100, 100));
  check(!Calibrate_CalibrationActive(), "client: never calibration active");
  check(Calibrate_CurrentLeftValid(), "client: sees the tracker's applied calibration");
  CalibrationBiasEx(5, -3);
  return failures == 0 ? 0 : 1;
}

int trackerWithClient() {
  check(CreateNamedMutex(), "this process becomes the tracker");
  calibrate(CalStyle_FivePoint);
  check(Calibrate_FinishCalibration() == CalErr_Ok, "finish");
  const CalibrationImageData eyes = framesLookingAt(400, 300);
  std::int32_t x0 = 0, y0 = 0;
  InterpolateLeft(eyes.left.x, eyes.left.y, x0, y0);

  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    execl("/proc/self/exe", "calibration_client", "client-checks", static_cast<char*>(nullptr));
    _exit(127);
  }
  check(child > 0 && ExitCodeWithin(child, std::chrono::seconds(60)) == 0,
        "the client's checks, ended within 60 s");

  std::int32_t x1 = 0, y1 = 0;
  InterpolateLeft(eyes.left.x, eyes.left.y, x1, y1);
  check(x1 == x0 - 5 && y1 == y0 + 3, "the client's bias moved the tracker's mapping");
  check(Calibrate_Initialize(true, true, CalStyle_FivePoint, 10) == CalErr_Ok,
        "the tracker still owns its engine");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (scenario == "tracker-calibrates" && argc > 2) return trackerCalibrates(argv[2]);
  if (scenario == "tracker-with-client") return trackerWithClient();
  if (scenario == "client-checks") return clientChecks();
  std::printf("FAIL: unknown scenario\n");
  return 2;
}
