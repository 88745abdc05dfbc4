// Reading and writing the packed bytes of a calibration file, refusing anything that does not
// hold together before it can drive an allocation or a read past the end.
#include "CalibrationFileFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

// Decodes and encodes calibration file bytes with a bounds-checked Reader and an appending Writer,
// copying each field exactly as it lies in memory, which is why the byte order is asserted.
// decodeCalibrationFile reads the tag and the record count, then an id and two eye blocks for each
// record through readEye, readFit and readPolynomial. Each of these sets `problem` and returns
// nothing at the first field that fails, and the caller turns that into a Corrupt result naming
// the record. Counts are checked against the bytes left before any vector is sized.
// encodeCalibrationFile writes the same layout through writeEye and writePolynomial.
static_assert(std::endian::native == std::endian::little,
              "calibration files are little-endian and copied as they lie in memory");

namespace {

// Smallest possible blocks, to check record and target counts against the bytes left.
constexpr std::size_t kMinFitBytes = 2 * 3 * 4 + 1 + 6 * 4 + 4;
// An eye block is at least its valid byte, score double and three int32s plus an empty fit: 1 + 8
// + 12 + 53 = 74 bytes. The empty fit is two coefficient-free polynomial headers (24), the set-up
// byte, bounds and biases (24) and the target count (4).
constexpr std::size_t kMinEyeBytes = 1 + 8 + 3 * 4 + kMinFitBytes;
// One id plus two minimal eye blocks, 4 + 2 * 74 = 152 bytes.
constexpr std::size_t kMinRecordBytes = 4 + 2 * kMinEyeBytes;
// The most coefficients a polynomial may hold, with both powers at kMaxPower.
constexpr std::uint32_t kMaxCoefficients =
    (CLeastSquares::kMaxPower + 1) * (CLeastSquares::kMaxPower + 1);

// Walks a span it does not own. position_ advances only on a successful take, so a failed take
// leaves both the position and the value untouched.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  template <typename T>
  bool take(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (left() < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return true;
  }
  // Any nonzero byte reads as true.
  bool takeFlag(bool& flag) {
    std::uint8_t byte = 0;
    if (!take(byte)) return false;
    flag = byte != 0;
    return true;
  }
  std::size_t left() const { return bytes_.size() - position_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Appends raw bytes in call order; take hands the buffer over by move.
class Writer {
 public:
  template <typename T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void putFlag(bool flag) { put<std::uint8_t>(flag ? 1 : 0); }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads one polynomial; sets `problem` and returns nothing when it is malformed.
std::optional<CLeastSquares::Polynomial> readPolynomial(Reader& in, std::string& problem) {
  CLeastSquares::Polynomial p;
  std::uint32_t count = 0;
  if (!in.take(p.yPower) || !in.take(p.xPower) || !in.take(count)) {
    problem = "file ends inside a polynomial";
    return std::nullopt;
  }
  // Checked before anything is sized, so the allocation below is bounded by the model whatever the
  // bytes claim.
  if (count > kMaxCoefficients) {
    problem = "coefficient count " + std::to_string(count) + " beyond the fit's model";
    return std::nullopt;
  }
  // This guarantees every take in the loop below succeeds, which is why their results go
  // unchecked.
  if (in.left() < count * sizeof(double)) {
    problem = "file ends inside the coefficients";
    return std::nullopt;
  }
  p.coefficients.resize(count);
  for (double& c : p.coefficients) in.take(c);
  return p;
}

bool allFinite(const CLeastSquares::Polynomial& p) {
  return std::all_of(p.coefficients.begin(), p.coefficients.end(),
                     [](double c) { return std::isfinite(c); });
}

// Reads one fit; `finite` tells whether every coefficient is a finite number.
std::optional<CLeastSquares> readFit(Reader& in, std::string& problem, bool& finite) {
  auto x = readPolynomial(in, problem);
  if (!x) return std::nullopt;
  auto y = readPolynomial(in, problem);
  if (!y) return std::nullopt;
  // Computed here because restore below takes the polynomials by move.
  finite = allFinite(*x) && allFinite(*y);
  bool setUp = false;
  PixelRect bounds;
  std::int32_t biasX = 0, biasY = 0;
  std::uint32_t targetCount = 0;
  if (!in.takeFlag(setUp) || !in.take(bounds.bottom) || !in.take(bounds.left) ||
      !in.take(bounds.right) || !in.take(bounds.top) || !in.take(biasX) || !in.take(biasY) ||
      !in.take(targetCount)) {
    problem = "file ends inside a fit";
    return std::nullopt;
  }
  // Dividing the bytes left, instead of multiplying the count, means a huge count cannot wrap the
  // product.
  if (in.left() / sizeof(LPoint) < targetCount) {
    problem = "target count " + std::to_string(targetCount) + " beyond the end of the file";
    return std::nullopt;
  }
  std::vector<LPoint> targets(targetCount);
  for (LPoint& t : targets) {
    in.take(t.x);
    in.take(t.y);
  }
  // A null result here means the powers or count broke the model; the problem text says so.
  auto fit = CLeastSquares::restore(setUp, std::move(*x), std::move(*y), bounds, std::move(targets),
                                    biasX, biasY);
  if (!fit) problem = "polynomial powers or coefficient count outside the fit's model";
  return fit;
}

std::optional<EyeCalibration> readEye(Reader& in, std::string& problem) {
  EyeCalibration eye;
  if (!in.takeFlag(eye.valid) || !in.take(eye.scoreMm) || !in.take(eye.excludedCount) ||
      !in.take(eye.screenWidthPix) || !in.take(eye.screenHeightPix)) {
    problem = "file ends inside an eye block";
    return std::nullopt;
  }
  bool finite = true;
  auto fit = readFit(in, problem, finite);
  if (!fit) return std::nullopt;
  eye.fit = std::move(*fit);
  // A fit or score that is no finite number maps every gaze to nowhere: the eye is kept but
  // marked not valid, so it is never used as a calibration.
  if (!finite || !std::isfinite(eye.scoreMm)) eye.valid = false;
  return eye;
}

void writePolynomial(Writer& out, const CLeastSquares::Polynomial& p) {
  out.put(p.yPower);
  out.put(p.xPower);
  out.put(static_cast<std::uint32_t>(p.coefficients.size()));
  for (const double c : p.coefficients) out.put(c);
}

void writeEye(Writer& out, const EyeCalibration& eye) {
  out.putFlag(eye.valid);
  out.put(eye.scoreMm);
  out.put(eye.excludedCount);
  out.put(eye.screenWidthPix);
  out.put(eye.screenHeightPix);
  const CLeastSquares& fit = eye.fit;
  writePolynomial(out, fit.polynomial(CLeastSquares::Axis::X));
  writePolynomial(out, fit.polynomial(CLeastSquares::Axis::Y));
  out.putFlag(fit.isSetUp());
  out.put(fit.bounds().bottom);
  out.put(fit.bounds().left);
  out.put(fit.bounds().right);
  out.put(fit.bounds().top);
  out.put(fit.biasX());
  out.put(fit.biasY());
  out.put(static_cast<std::uint32_t>(fit.targets().size()));
  for (const LPoint& t : fit.targets()) {
    out.put(t.x);
    out.put(t.y);
  }
}

DecodedCalibrationFile corrupt(std::string problem) {
  DecodedCalibrationFile file;
  file.content = CalibrationFileContent::Corrupt;
  file.problem = std::move(problem);
  return file;
}

}  // namespace

DecodedCalibrationFile decodeCalibrationFile(std::span<const std::uint8_t> bytes,
                                             std::int32_t tag) {
  DecodedCalibrationFile file;
  // An empty span keeps the default content, Empty, with no problem text.
  if (bytes.empty()) return file;
  Reader in(bytes);
  std::int32_t fileTag = 0;
  if (!in.take(fileTag)) return corrupt("file shorter than its tag");
  // Another tag stops decoding at once; records stay empty and problem stays unset.
  if (fileTag != tag) {
    file.content = CalibrationFileContent::OtherTag;
    return file;
  }
  std::uint32_t count = 0;
  if (!in.take(count)) return corrupt("file ends before its record count");
  // With 300 bytes left, 300 / 152 = 1, so a count of 2 is refused before any record is read.
  if (in.left() / kMinRecordBytes < count) {
    return corrupt("record count " + std::to_string(count) + " beyond the end of the file");
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    if (!in.take(id)) return corrupt("file ends inside record " + std::to_string(i));
    std::string problem;
    auto left = readEye(in, problem);
    if (!left) return corrupt("record " + std::to_string(id) + ": " + problem);
    auto right = readEye(in, problem);
    if (!right) return corrupt("record " + std::to_string(id) + ": " + problem);
    // A later record with the same id overwrites the earlier one.
    file.records[id] = CalibrationPair{std::move(*left), std::move(*right)};
  }
  // Trailing bytes make the whole file Corrupt, even when every record read well.
  if (in.left() != 0) {
    return corrupt(std::to_string(in.left()) + " bytes after the last record");
  }
  file.content = CalibrationFileContent::Records;
  return file;
}

std::vector<std::uint8_t> encodeCalibrationFile(std::int32_t tag,
                                                const CalibrationRecords& records) {
  Writer out;
  out.put(tag);
  out.put(static_cast<std::uint32_t>(records.size()));
  for (const auto& [id, pair] : records) {
    out.put(id);
    writeEye(out, pair.left);
    writeEye(out, pair.right);
  }
  return out.take();
}
