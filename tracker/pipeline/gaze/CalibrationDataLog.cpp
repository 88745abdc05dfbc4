// The calibration-data recorder (see CalibrationDataLog.h).
#include "CalibrationDataLog.h"

#include "ClassicLocale.h"
#include "Log.h"
#include "platform/FileContents.h"

namespace vistrel {

// Lists 25 columns: time, target and eleven per eye. FormatLine writes its fields in the same
// order.
const char* const CalibrationDataLog::kHeader =
    "Time,Target.x,Target.y,Left.Pupil.x,Left.Pupil.y,Left.Glint1.x,Left.Glint1.y,"
    "Left.Glint2.x,Left.Glint2.y,Left.GazePoint.x,Left.GazePoint.y,Left.PupilDiameter,"
    "Left.Found,Left.Calibrated,Right.Pupil.x,Right.Pupil.y,Right.Glint1.x,Right.Glint1.y,"
    "Right.Glint2.x,Right.Glint2.y,Right.GazePoint.x,Right.GazePoint.y,Right.PupilDiameter,"
    "Right.Found,Right.Calibrated";

namespace {

// The eye's vector: pupil centre minus glint midpoint, over the glint distance. Empty when the
// glints are not apart, as for an eye that was never found.
bool EyeVector(const EyeImageData& eye, double& x, double& y) {
  // Example: glints at x 100 and 110 give d = 10, and a pupil at x 108 against the midpoint of 105
  // gives x = 0.3. The y offset is also divided by the horizontal distance d.
  const double d = eye.Glint2.x - eye.Glint1.x;
  if (d == 0.0) return false;
  x = (eye.Pupil.x - (eye.Glint1.x + eye.Glint2.x) / 2.0) / d;
  y = (eye.Pupil.y - (eye.Glint1.y + eye.Glint2.y) / 2.0) / d;
  return true;
}

}  // namespace

CalibrationDataLog::CalibrationDataLog(std::filesystem::path folder, GazeCalibration& calibration)
    : folder_(std::move(folder)), calibration_(calibration) {}

// The push comes before the clear, so on a run's first frame the previous run's entries and that
// frame's entry are dropped together. When recording stops, the file is written, and the path is
// returned only if the write succeeded.
std::optional<std::filesystem::path> CalibrationDataLog::Record(bool recording,
                                                                std::optional<LPoint> target,
                                                                const FrameResultRecord& record) {
  std::optional<std::filesystem::path> written;
  if (recording) {
    if (target) entries_.push_back({*target, record});
    if (!wasRecording_) entries_.clear();
  } else if (wasRecording_) {
    std::filesystem::path path = FileNameFor(std::time(nullptr));
    if (WriteFile(path)) written = std::move(path);
  }
  // Updated last, so the next call can tell a run's start or end from this call's value.
  wasRecording_ = recording;
  return written;
}

// Local time as twelve digits, two each for year through second. Two runs ending in the same
// second get the same name.
std::filesystem::path CalibrationDataLog::FileNameFor(std::time_t when) const {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%y%m%d%H%M%S", &local);
  return folder_ / (std::string("CalibrationData") + stamp + ".csv");
}

bool CalibrationDataLog::WriteFile(const std::filesystem::path& path) {
  std::string text = std::string(kHeader) + "\n";
  for (const CalibrationDataEntry& entry : entries_) text += FormatLine(entry);
  // Written beside its name and renamed, so a full disk never leaves half a run under it.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  // On failure the problem is logged and Record returns no path. The entries stay until the next
  // run starts.
  if (!platform::replaceFileContents(path, temporary, text)) {
    LogMessage("**** Calibration data file cannot be written: " + path.string());
    return false;
  }
  return true;
}

// The entry is taken by value, so the gaze points recomputed through the calibration change only
// this copy, not entries_. An eye without a vector keeps its recorded gaze point.
std::string CalibrationDataLog::FormatLine(CalibrationDataEntry entry) {
  FrameResultRecord& r = entry.record;
  double x = 0.0;
  double y = 0.0;
  if (EyeVector(r.Left, x, y))
    calibration_.InterpolateLeft(x, y, r.Left.GazePoint.x, r.Left.GazePoint.y);
  if (EyeVector(r.Right, x, y)) {
    calibration_.InterpolateRight(x, y, r.Right.GazePoint.x, r.Right.GazePoint.y);
  }
  const EyeImageData& L = r.Left;
  const EyeImageData& R = r.Right;
  return FormatClassic(
      "%lf,%d,%d,%lf,%lf,%lf,%lf,%lf,%lf,%d,%d,%lf,%d,%d,%lf,%lf,%lf,%lf,%lf,%lf,%d,%d,%lf,%d,"
      "%d\n",
      r.Time, entry.target.x, entry.target.y, L.Pupil.x, L.Pupil.y, L.Glint1.x, L.Glint1.y,
      L.Glint2.x, L.Glint2.y, L.GazePoint.x, L.GazePoint.y, L.PupilDiameter, L.Found ? 1 : 0,
      L.Calibrated ? 1 : 0, R.Pupil.x, R.Pupil.y, R.Glint1.x, R.Glint1.y, R.Glint2.x, R.Glint2.y,
      R.GazePoint.x, R.GazePoint.y, R.PupilDiameter, R.Found ? 1 : 0, R.Calibrated ? 1 : 0);
}

}  // namespace vistrel
