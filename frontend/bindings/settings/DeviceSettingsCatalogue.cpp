// The catalogue of device settings with their allowed values and defaults.
#include "DeviceSettingsCatalogue.h"

namespace ravix {
namespace {

// Every value from first up to and including last, stepping by step, as decimal text: integers(30,
// 350, 5) gives 30, 35, and so on up to 350, which is 65 texts in all.
QStringList integers(int first, int last, int step = 1) {
  QStringList list;
  for (int value = first; value <= last; value += step) list << QString::number(value);
  return list;
}

// Values from `first` while the running sum stays below `limit` (plus the last one reached),
// each with `decimals` decimals: 0.1 to 10.1 by 0.1 gives 101 values.
QStringList decimals(double first, double step, double limit, int decimals) {
  QStringList list;
  double value = first;
  // The first value is emitted even when it already exceeds limit.
  list << QString::number(value, 'f', decimals);
  // The half step of slack absorbs the drift of repeated floating additions, so a value that
  // should land on limit is still emitted: 0.1 to 3.1 by 0.01 yields 301 texts, the last "3.10".
  while (value + step < limit + step / 2) {
    value += step;
    list << QString::number(value, 'f', decimals);
  }
  return list;
}

// Builds one entry and finds its default by exact text, so the default must be spelled as the list
// formats it ("1.30", not "1.3"); a text not in the list falls back to index 0, the first option.
DeviceSetting entry(const char* name, DeviceSettingType type, QStringList options,
                    const QString& defaultOption) {
  DeviceSetting setting{QString(name), type, std::move(options), 0};
  setting.defaultIndex = static_cast<int>(setting.options.indexOf(defaultOption));
  if (setting.defaultIndex < 0) setting.defaultIndex = 0;
  return setting;
}

}  // namespace

// Entries come out in the order the header's DeviceSettingIndex values assume (LensFocalLength at
// 8, ImageProcessingAlgorithm at 23), so inserting or reordering one shifts the indices that other
// code and takesAutoText rely on.
std::vector<DeviceSetting> buildDeviceSettingsCatalogue() {
  using T = DeviceSettingType;
  // false comes first, so a Bool entry's index is 0 for false and 1 for true.
  const QStringList onOff{"false", "true"};
  const QStringList autoManual{"Auto", "Manual"};
  return {
      entry("BandwidthMode", T::Enum, autoManual, "Auto"),
      entry("BandwidthPercentFull", T::Int, integers(1, 100), "50"),
      entry("BandwidthPercentTracking", T::Int, integers(1, 100), "50"),
      entry("Binning", T::Other, {"1", "2", "4"}, "1"),
      entry("Exposure", T::Int, integers(1, 50), "8"),
      entry("FlipX", T::Bool, onOff, "false"),
      entry("FlipY", T::Bool, onOff, "false"),
      entry("Distance", T::Int, integers(30, 350, 5), "70"),
      entry("LensFocalLength", T::Double, decimals(0.1, 0.1, 10.1, 1), "1.6"),
      entry("GainMode", T::Enum, autoManual, "Auto"),
      entry("GainValue", T::Int, integers(0, 100), "34"),
      entry("RoiMoveThresholdPercentX", T::Int, integers(1, 100), "20"),
      entry("RoiMoveThresholdPercentY", T::Int, integers(1, 100), "20"),
      entry("RoiSizePercentX", T::Int, integers(1, 100), "50"),
      entry("RoiSizePercentY", T::Int, integers(1, 100), "20"),
      entry("GazePointFilterMode", T::Enum,
            {"No Filtering", "Classic", "Method 5", "Method 1", "Method 4", "Smart"}, "Method 1"),
      entry("GazePointFilterValue", T::Int, integers(0, 10000), "69"),
      entry("ImageProcessingEyesToUse", T::Enum,
            {"Left Eye", "Right Eye", "Left Eye and/or Right Eye", "Left and Right Eyes"},
            "Left Eye and/or Right Eye"),
      entry("InterpolateEnabled", T::Bool, onOff, "true"),
      entry("ImageProcessingEnabled", T::Bool, onOff, "true"),
      entry("CalibrateEnabled", T::Bool, onOff, "true"),
      entry("ImageProcessingEyeRadiusLeft", T::Double, decimals(0.1, 0.01, 3.1, 2), "1.30"),
      entry("ImageProcessingEyeRadiusRight", T::Double, decimals(0.1, 0.01, 3.1, 2), "1.30"),
      entry("ImageProcessingAlgorithm", T::Enum,
            {"Legacy", "Legacy with FPGA PCS", "FPGA PCS", "Legacy FPGA PCS Hybrid",
             "FPGA PCS with Legacy CRS", "0", "1", "2", "3", "4", "01", "11", "21", "31", "Latest"},
            "Legacy FPGA PCS Hybrid"),
  };
}

bool takesAutoText(int index) { return index == kGainValue || index == kBandwidthPercentTracking; }

}  // namespace ravix
