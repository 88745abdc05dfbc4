// Stand-ins for what the frame results read and write beyond the image processing, for tests
// and benchmarks that need no real calibration or output lines: a calibration whose validity
// per eye is fixed and whose mapping leaves the point untouched, and output lines with no
// client values that swallow every write.
#pragma once

#include <cstdint>

#include "GazeCalibration.h"
#include "OutputLines.h"

namespace vistrel::test {

class FixedValidityCalibration final : public GazeCalibration {
 public:
  FixedValidityCalibration(bool leftValid, bool rightValid)
      : leftValid_(leftValid), rightValid_(rightValid) {}
  bool LeftValid() override { return leftValid_; }
  bool RightValid() override { return rightValid_; }
  void InterpolateLeft(double, double, std::int32_t&, std::int32_t&) override {}
  void InterpolateRight(double, double, std::int32_t&, std::int32_t&) override {}

 private:
  bool leftValid_;
  bool rightValid_;
};

class SilentOutputLines final : public OutputLinePort {
 public:
  bool ClientValues(bool&, bool&, bool&) override { return false; }
  void WriteCameraRegister(std::uint32_t, std::uint32_t) override {}
  void WritePortExpander(std::uint8_t) override {}
};

}  // namespace vistrel::test
