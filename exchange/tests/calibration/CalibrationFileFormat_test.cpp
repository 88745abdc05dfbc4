// Tests of the calibration file's bytes: the packed layout field by field (also of a fit whose
// two polynomials have different powers), round trips, and short, corrupt and hostile files
// refused before they can drive a read or an allocation.
#include "CalibrationFileFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CalibrationFileTag.h"
#include "MutationFuzz.h"

namespace {

// Builds expected file bytes field by field, independently of the encoder.
class Bytes {
 public:
  // Each writer appends the value's in-memory bytes, so the expected files use the host's byte
  // order and representation, with no padding between fields.
  Bytes& i32(std::int32_t v) { return raw(&v, 4); }
  Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
  Bytes& f64(double v) { return raw(&v, 8); }
  Bytes& u8(std::uint8_t v) { return raw(&v, 1); }
  // Splices in a block built elsewhere, such as a whole eye from fiveTargetEyeBytes, so that a
  // file can be assembled from per-eye pieces.
  Bytes& append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // Public so that tests can take the finished bytes or hand them on to append.
  std::vector<std::uint8_t> bytes;

 private:
  // Every typed writer goes through here, copying exactly n bytes from p onto the end of the
  // buffer.
  Bytes& raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
};

// A five-target bilinear fit with recognisable values.
EyeCalibration fiveTargetEye(double seed) {
  EyeCalibration eye;
  eye.valid = true;
  eye.scoreMm = 3.25 + seed;
  eye.excludedCount = 1;
  eye.screenWidthPix = 1024;
  eye.screenHeightPix = 768;
  const std::vector<LPoint> targets{{-502, -374}, {502, -374}, {-502, 374}, {502, 374}, {0, 0}};
  // restore takes each polynomial as coefficients, then x power, then y power, and bounds as {0,
  // 0, 1024, 768}; the last two arguments become the bias read back as biasX 5. Adding seed to one
  // coefficient per axis lets each eye be told apart.
  eye.fit =
      *CLeastSquares::restore(true, {{1 + seed, 2, 480, 4}, 1, 1}, {{5, 360 + seed, 7, 8}, 1, 1},
                              {0, 0, 1024, 768}, targets, 5, -3);
  return eye;
}

// The same eye as fiveTargetEye, written out field by field as the file holds it.
std::vector<std::uint8_t> fiveTargetEyeBytes(double seed) {
  // The file stores valid, score, excluded count, width and height, in that order, before the fit.
  Bytes b;
  b.u8(1).f64(3.25 + seed).i32(1).i32(1024).i32(768);
  // Unlike restore's argument order, the file puts each polynomial's y power before its x power; 1
  // and 1 give (1 + 1) x (1 + 1) = 4 coefficients.
  b.u32(1).u32(1).u32(4).f64(1 + seed).f64(2).f64(480).f64(4);  // X: y power, x power, count
  b.u32(1).u32(1).u32(4).f64(5).f64(360 + seed).f64(7).f64(8);  // Y
  // The bounds passed to restore as 0, 0, 1024, 768 come out reordered here as 768, 0, 1024, 0.
  b.u8(1).i32(768).i32(0).i32(1024).i32(0);                     // set up; bottom left right top
  b.i32(5).i32(-3);                                             // bias
  // The target count, then each of the five targets as x then y.
  b.u32(5).i32(-502).i32(-374).i32(502).i32(-374).i32(-502).i32(374).i32(502).i32(374).i32(0).i32(
      0);
  return b.bytes;
}

// Ids 0 and 9 are far apart to show that only present ids are written; the right eye of id 9 is a
// default EyeCalibration that was never set up.
CalibrationRecords twoRecords() {
  CalibrationRecords records;
  records[0] = {fiveTargetEye(0), fiveTargetEye(0.5)};
  records[9] = {fiveTargetEye(1), EyeCalibration{}};
  return records;
}

TEST(CalibrationFileFormatTest, RecordsArePackedFieldByFieldInAscendingIdOrder) {
  // A default eye writes all zeros: valid 0, score, three ints, then both polynomials as y power,
  // x power and count of 0 with no coefficients, set-up flag 0, four bounds, two bias ints, and a
  // target count of 0 with no targets, 74 bytes in all.
  const std::vector<std::uint8_t> neverSetUpEye = Bytes()
                                                      .u8(0)
                                                      .f64(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .u32(0)
                                                      .u32(0)
                                                      .u32(0)
                                                      .u32(0)
                                                      .u32(0)
                                                      .u32(0)
                                                      .u8(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .i32(0)
                                                      .u32(0)
                                                      .bytes;
  // The header is the tag and the record count; each record follows as its id and then its left
  // and right eyes.
  const std::vector<std::uint8_t> expected = Bytes()
                                                 .i32(kTag)
                                                 .u32(2)
                                                 .i32(0)
                                                 .append(fiveTargetEyeBytes(0))
                                                 .append(fiveTargetEyeBytes(0.5))
                                                 .i32(9)
                                                 .append(fiveTargetEyeBytes(1))
                                                 .append(neverSetUpEye)
                                                 .bytes;
  // The second check recomputes the eye's 157 bytes after its 21-byte header: 88 of polynomials, 1
  // set-up flag, 24 of bounds and bias, the 4-byte target count and 40 of targets.
  EXPECT_EQ(encodeCalibrationFile(kTag, twoRecords()), expected);
  // The bilinear fit block: 2 x (3 x 4 + 4 x 8) bytes of polynomials, then 1 + 6 x 4 + 4 + 5 x 8.
  EXPECT_EQ(fiveTargetEyeBytes(0).size() - (1 + 8 + 3 * 4),
            2 * (3 * 4 + 4 * 8) + 1 + 6 * 4 + 4 + 5 * 8);
}

TEST(CalibrationFileFormatTest, ANineTargetFitKeepsEachPolynomialsPowersAndCoefficientOrder) {
  // The nine-target fit: x^2 and y for the screen x, x and y^2 for the screen y. Each polynomial
  // is stored with its y power first; its coefficient of x^j y^k sits at j * (y power + 1) + k.
  const std::vector<LPoint> targets{{-502, -374}, {0, -374}, {502, -374}, {-502, 0}, {0, 0},
                                    {502, 0},     {-502, 374}, {0, 374},  {502, 374}};
  EyeCalibration eye;
  eye.valid = true;
  eye.scoreMm = 1.5;
  eye.screenWidthPix = 1024;
  eye.screenHeightPix = 768;
  // The X polynomial has x power 2 and y power 1, and the Y polynomial x power 1 and y power 2, so
  // restoring them swaps the powers that the file writes first.
  eye.fit = *CLeastSquares::restore(true, {{1, 2, 3, 4, 5, 6}, 2, 1},
                                    {{0.5, 1, 1.5, 2, 2.5, 3}, 1, 2}, {0, 0, 1024, 768}, targets,
                                    0, 0);
  Bytes eyeBytes;
  eyeBytes.u8(1).f64(1.5).i32(0).i32(1024).i32(768);
  eyeBytes.u32(1).u32(2).u32(6).f64(1).f64(2).f64(3).f64(4).f64(5).f64(6);  // X: y 1, x 2
  eyeBytes.u32(2).u32(1).u32(6).f64(0.5).f64(1).f64(1.5).f64(2).f64(2.5).f64(3);  // Y: y 2, x 1
  // After the set-up flag and bounds come a zero bias and then the count of nine targets.
  eyeBytes.u8(1).i32(768).i32(0).i32(1024).i32(0).i32(0).i32(0).u32(9);
  for (const LPoint& t : targets) eyeBytes.i32(t.x).i32(t.y);
  // One record, id 0, whose two eyes are byte-for-byte the same.
  const std::vector<std::uint8_t> file =
      Bytes().i32(kTag).u32(1).i32(0).append(eyeBytes.bytes).append(eyeBytes.bytes).bytes;

  CalibrationRecords records;
  records[0] = {eye, eye};
  EXPECT_EQ(encodeCalibrationFile(kTag, records), file);

  // Decoding must give back the unequal powers per axis, not one shared model shape.
  const DecodedCalibrationFile decoded = decodeCalibrationFile(file, kTag);
  ASSERT_EQ(decoded.content, CalibrationFileContent::Records) << decoded.problem;
  const CLeastSquares& fit = decoded.records.at(0).left.fit;
  EXPECT_EQ(fit.polynomial(CLeastSquares::Axis::X).xPower, 2u);
  EXPECT_EQ(fit.polynomial(CLeastSquares::Axis::X).yPower, 1u);
  EXPECT_EQ(fit.polynomial(CLeastSquares::Axis::Y).xPower, 1u);
  EXPECT_EQ(fit.polynomial(CLeastSquares::Axis::Y).yPower, 2u);
  // At the eye vector (2, 3): x = 1 + 2*3 + 3*2 + 4*2*3 + 5*4 + 6*4*3 = 129 and
  // y = 0.5 + 1*3 + 1.5*9 + 2*2 + 2.5*2*3 + 3*2*9 = 90, plus half the screen.
  EXPECT_EQ(fit.screenPosition({2.0, 3.0}), (std::optional<LPoint>{LPoint{641, 474}}));
}

// Decoding and then encoding again must reproduce the original bytes exactly, including the
// default eye of id 9.
TEST(CalibrationFileFormatTest, DecodingWhatWasEncodedGivesTheSameBytesBack) {
  const std::vector<std::uint8_t> bytes = encodeCalibrationFile(kTag, twoRecords());
  const DecodedCalibrationFile decoded = decodeCalibrationFile(bytes, kTag);
  ASSERT_EQ(decoded.content, CalibrationFileContent::Records) << decoded.problem;
  ASSERT_EQ(decoded.records.size(), 2u);
  const EyeCalibration& left = decoded.records.at(0).left;
  EXPECT_TRUE(left.valid);
  EXPECT_EQ(left.scoreMm, 3.25);
  EXPECT_EQ(left.fit.biasX(), 5);
  EXPECT_EQ(left.fit.bounds().right, 1024);
  EXPECT_EQ(left.fit.targets().size(), 5u);
  // The eye that was never set up survives the trip still not set up.
  EXPECT_FALSE(decoded.records.at(9).right.fit.isSetUp());
  EXPECT_EQ(encodeCalibrationFile(kTag, decoded.records), bytes);
}

// The header claims two records, but both carry id 4; only the second survives.
TEST(CalibrationFileFormatTest, ALaterRecordOfTheSameIdReplacesTheEarlierOne) {
  const std::vector<std::uint8_t> bytes = Bytes()
                                              .i32(kTag)
                                              .u32(2)
                                              .i32(4)
                                              .append(fiveTargetEyeBytes(0))
                                              .append(fiveTargetEyeBytes(0))
                                              .i32(4)
                                              .append(fiveTargetEyeBytes(2))
                                              .append(fiveTargetEyeBytes(2))
                                              .bytes;
  const DecodedCalibrationFile decoded = decodeCalibrationFile(bytes, kTag);
  ASSERT_EQ(decoded.content, CalibrationFileContent::Records);
  ASSERT_EQ(decoded.records.size(), 1u);
  // 3.25 + 2, the score of fiveTargetEyeBytes(2).
  EXPECT_EQ(decoded.records.at(4).left.scoreMm, 5.25);
}

TEST(CalibrationFileFormatTest, EmptyFilesAndFilesOfAnotherKindHoldNoRecords) {
  // Zero bytes are Empty, not Corrupt; this is why the truncation test starts at length 1.
  EXPECT_EQ(decodeCalibrationFile({}, kTag).content, CalibrationFileContent::Empty);
  // Written under tag 1018, which decoding against kTag reports as OtherTag rather than reading
  // it.
  const std::vector<std::uint8_t> other = encodeCalibrationFile(1018, twoRecords());
  EXPECT_EQ(decodeCalibrationFile(other, kTag).content, CalibrationFileContent::OtherTag);
  // A correct header with a count of zero is still a Records file, just with no entries.
  const std::vector<std::uint8_t> none = Bytes().i32(kTag).u32(0).bytes;
  const DecodedCalibrationFile decoded = decodeCalibrationFile(none, kTag);
  EXPECT_EQ(decoded.content, CalibrationFileContent::Records);
  EXPECT_TRUE(decoded.records.empty());
}

TEST(CalibrationFileFormatTest, EveryTruncationOfAFileIsCorrupt) {
  const std::vector<std::uint8_t> whole = encodeCalibrationFile(kTag, twoRecords());
  // Every cut from one byte up to one short of the whole file, covering cuts inside the header,
  // inside an eye and between records.
  for (std::size_t length = 1; length < whole.size(); ++length) {
    // A copy of exactly `length` bytes, so that a read past it is caught by AddressSanitizer.
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + length);
    EXPECT_EQ(decodeCalibrationFile(truncated, kTag).content, CalibrationFileContent::Corrupt)
        << "cut after " << length << " of " << whole.size() << " bytes";
  }
}

TEST(CalibrationFileFormatTest, HostileCountsAndPowersAreRefused) {
  // Offsets into a file holding one record whose left eye is fiveTargetEye.
  const std::size_t eye = 4 + 4 + 4;  // tag, count, id
  // Past the id, the eye's valid byte, score and three ints; each polynomial then starts with y
  // power at +0, x power at +4 and coefficient count at +8.
  const std::size_t xPolynomial = eye + 1 + 8 + 12;
  const std::size_t yPolynomial = xPolynomial + 12 + 4 * 8;
  // The Y polynomial's 12-byte header and 4 coefficients, the set-up byte, and six ints of bounds
  // and bias put the left eye's target count here.
  const std::size_t targetCount = yPolynomial + 12 + 4 * 8 + 1 + 6 * 4;
  struct Case {
    std::string name;
    std::size_t offset;
    std::uint32_t value;
  } cases[] = {
      {"record count of four billion", 4, 0xFFFFFFFFu},
      {"record count one beyond the file", 4, 2},
      {"coefficient count of four billion", xPolynomial + 8, 0xFFFFFFFFu},
      {"coefficient count beyond the model", xPolynomial + 8, 16},
      {"coefficient count not matching the powers", yPolynomial + 8, 3},
      {"x power of three", xPolynomial + 4, 3},
      {"y power of four billion", yPolynomial, 0xFFFFFFFFu},
      {"target count of four billion", targetCount, 0xFFFFFFFFu},
      {"target count one beyond the file", targetCount, 5 + 1 + 40},
  };
  // The good file holds one record of two five-target eyes, so each case changes a single
  // four-byte field of the left eye or the header.
  CalibrationRecords one;
  one[0] = {fiveTargetEye(0), fiveTargetEye(0)};
  const std::vector<std::uint8_t> good = encodeCalibrationFile(kTag, one);
  ASSERT_EQ(decodeCalibrationFile(good, kTag).content, CalibrationFileContent::Records);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    // Overwrites the field in place; the file's length stays the same, so only the bad value can
    // cause the refusal.
    std::memcpy(bad.data() + c.offset, &c.value, 4);
    const DecodedCalibrationFile decoded = decodeCalibrationFile(bad, kTag);
    EXPECT_EQ(decoded.content, CalibrationFileContent::Corrupt) << c.name;
    EXPECT_TRUE(decoded.records.empty()) << c.name;
    EXPECT_FALSE(decoded.problem.empty()) << c.name;
  }
  // One extra byte after a complete file is also refused, so a decoder may not stop reading once
  // the records are done.
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  EXPECT_EQ(decodeCalibrationFile(trailing, kTag).content, CalibrationFileContent::Corrupt);
}

// A non-finite number does not make the file Corrupt; only that eye loses its validity.
TEST(CalibrationFileFormatTest, AnEyeWhoseFitOrScoreIsNotFiniteIsReadAsNotValid) {
  const double kNotFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
  for (const double bad : kNotFinite) {
    // Each of the three bad values goes both into the score and into the first X coefficient,
    // which starts after the 21-byte header and the 12-byte polynomial header.
    for (const std::size_t offset : {std::size_t{1}, std::size_t{1 + 8 + 12 + 12}}) {
      // offset 1: the score; 1 + 8 + 12 + 12: the first X coefficient.
      std::vector<std::uint8_t> eye = fiveTargetEyeBytes(0);
      std::memcpy(eye.data() + offset, &bad, sizeof bad);
      const std::vector<std::uint8_t> bytes =
          Bytes().i32(kTag).u32(1).i32(2).append(eye).append(fiveTargetEyeBytes(1)).bytes;
      const DecodedCalibrationFile decoded = decodeCalibrationFile(bytes, kTag);
      ASSERT_EQ(decoded.content, CalibrationFileContent::Records) << decoded.problem;
      // Both eyes share record id 2; only the left was altered.
      EXPECT_FALSE(decoded.records.at(2).left.valid) << bad << " at " << offset;
      EXPECT_TRUE(decoded.records.at(2).right.valid) << "the other eye stays usable";
    }
  }
}

TEST(CalibrationFileFormatTest, FuzzedFilesDecodeWithoutFaultAndGiveOnlyFiniteValidEyes) {
  const std::vector<std::uint8_t> valid = encodeCalibrationFile(kTag, twoRecords());
  // The fuzzer starts from one valid two-record file and mutates it.
  const std::vector<std::string> seeds = {std::string(valid.begin(), valid.end())};
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [](std::string_view input) {
        // An exact copy, so that a read past its end is caught by AddressSanitizer.
        const std::vector<std::uint8_t> bytes(input.begin(), input.end());
        const DecodedCalibrationFile decoded = decodeCalibrationFile(bytes, kTag);
        // Any record the decoder keeps, even from a damaged file, must not be a valid eye with a
        // non-finite score.
        for (const auto& [id, pair] : decoded.records) {
          for (const EyeCalibration* eye : {&pair.left, &pair.right}) {
            if (eye->valid && !std::isfinite(eye->scoreMm))
              return "a valid eye with a score of NaN";
          }
        }
        // Encoding what was decoded and decoding it again must keep every record.
        if (decoded.content == CalibrationFileContent::Records &&
            decodeCalibrationFile(encodeCalibrationFile(kTag, decoded.records), kTag)
                    .records.size() != decoded.records.size()) {
          return "records lost when written again";
        }
        return "";
      },
      {.maxBytes = 4096});
  // The lambda returns an empty string for inputs that pass, so an empty result means no input
  // broke either rule.
  EXPECT_EQ(found, "");
}

}  // namespace
