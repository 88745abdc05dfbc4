// The bytes of a calibration file "Calibration_<user>.cal": a packed little-endian file that
// keeps the applied calibrations of both eyes under integer record ids, so that one file holds
// several calibrations of one user.
//
//   file:      tag int32, record count uint32, the records ascending by id
//   record:    id int32, left eye block, right eye block
//   eye block: valid byte, score double (mm), excluded count int32, screen width int32,
//              screen height int32, fit block
//   fit block: for the X then the Y polynomial: power of eye y uint32, power of eye x uint32,
//              coefficient count uint32, the coefficients (double each, in coefficient order);
//              then set-up byte, bounds bottom, left, right, top (int32 each), bias x, bias y
//              (int32 each), target count uint32, the targets (int32 x, int32 y each, relative
//              to the centre of the bounds)
//
// Pure functions over bytes; thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "EyeCalibration.h"

using CalibrationRecords = std::map<std::int32_t, CalibrationPair>;

// What a file's bytes turned out to hold.
enum class CalibrationFileContent {
  Records,   // a well-formed file with the caller's tag (possibly with no records)
  Empty,     // no bytes at all
  OtherTag,  // a file of another kind: another tag
  Corrupt,   // the caller's tag, but the rest does not hold together (see `problem`)
};

struct DecodedCalibrationFile {
  CalibrationFileContent content = CalibrationFileContent::Empty;
  CalibrationRecords records;  // Records only; a later record replaces an earlier one of its id
  std::string problem;         // Corrupt only: what was wrong, for the log
};

// Every count and power is checked against the bytes that are left and against the fit's model
// (powers up to 2, coefficient count 0 or (x power + 1) * (y power + 1)) before anything is
// allocated; a short file, trailing bytes or a field out of the model make the file Corrupt.
// An eye whose score or fit coefficients are not all finite numbers (NaN, infinities) is read
// as not valid.
DecodedCalibrationFile decodeCalibrationFile(std::span<const std::uint8_t> bytes, std::int32_t tag);

// The file holding `records` under `tag`, records in ascending id order.
std::vector<std::uint8_t> encodeCalibrationFile(std::int32_t tag,
                                                const CalibrationRecords& records);
