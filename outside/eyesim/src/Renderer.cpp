// Draws the frames: the face canvas shifted with the head, the two eyes (sclera, iris, pupil,
// lids and lashes) with edges antialiased and widened by defocus, sensor noise and gain, then
// the saturated glints. Edges are symmetric ramps around the exact outlines, so the centroid of
// every drawn shape is its true centre.
#include "eyesim/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "EyeLayout.h"
#include "FaceCanvas.h"
#include "Hash.h"

namespace eyesim {

namespace {

constexpr int kNoiseTableSize = 1 << 16;
constexpr double kPupilLevel = 14.0;
constexpr double kGlintPeak = 900.0;  // Above white: the sensor saturates on a glint.
constexpr double kLashMm = 1.8;
constexpr double kLowerLashMm = 0.8;

double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

std::vector<std::int8_t> makeNoise(std::uint64_t seed, double sigma, int width) {
  std::vector<std::int8_t> table(static_cast<std::size_t>(kNoiseTableSize + width));
  for (int i = 0; i < kNoiseTableSize; ++i) {
    // Box-Muller from two hashed uniforms.
    const double u1 = std::max(unitHash(seed, 0xa015e, static_cast<std::uint64_t>(i)), 1e-12);
    const double u2 = unitHash(seed, 0xb015e, static_cast<std::uint64_t>(i));
    const double n = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2) * sigma;
    table[static_cast<std::size_t>(i)] =
        static_cast<std::int8_t>(std::clamp(std::lround(n), -127l, 127l));
  }
  for (int i = 0; i < width; ++i)
    table[static_cast<std::size_t>(kNoiseTableSize + i)] = table[static_cast<std::size_t>(i)];
  return table;
}

std::vector<std::uint8_t> makeIrisTexture(std::uint64_t seed) {
  std::vector<std::uint8_t> tex(64 * 64);
  double spokes[48];
  for (int k = 0; k < 48; ++k) spokes[k] = unitHash(seed, 0x1415, static_cast<std::uint64_t>(k));
  for (int j = 0; j < 64; ++j) {
    for (int i = 0; i < 64; ++i) {
      const double x = (i + 0.5) / 32.0 - 1.0;
      const double y = (j + 0.5) / 32.0 - 1.0;
      const double r = std::hypot(x, y);
      const double a = (std::atan2(y, x) + kPi) / (2.0 * kPi) * 48.0;
      const int k = static_cast<int>(a) % 48;
      const double f = a - std::floor(a);
      const double spoke = spokes[k] * (1.0 - f) + spokes[(k + 1) % 48] * f;
      double v = 100.0 + 16.0 * (spoke - 0.5);
      v -= 10.0 * std::exp(-std::pow((r - 0.42) / 0.06, 2.0));  // Collarette.
      v += 6.0 * (unitHash(seed, 0x1416, static_cast<std::uint64_t>(j * 64 + i)) - 0.5);
      if (r > 0.85) v -= 30.0 * std::min(1.0, (r - 0.85) / 0.15);  // Dark limbal ring.
      tex[static_cast<std::size_t>(j * 64 + i)] =
          static_cast<std::uint8_t>(std::clamp(v, 55.0, 140.0));
    }
  }
  return tex;
}

std::vector<std::uint8_t> makeLashes(std::uint64_t seed) {
  std::vector<std::uint8_t> lashes(512, 0);
  for (int i = 0; i < 512; ++i) {
    // A lash roughly every 0.6 mm, each about 0.15 mm wide.
    if (unitHash(seed, 0x1a5, static_cast<std::uint64_t>(i)) < 0.22) {
      lashes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
          150 + 100 * unitHash(seed, 0x1a6, static_cast<std::uint64_t>(i)));
    }
  }
  return lashes;
}

}  // namespace

// One eye's layout plus what drawing needs, for one frame.
struct Renderer::EyeDraw {
  EyeLayout layout;
};

Renderer::Renderer(const CameraModel& camera, const Rig& rig, const Appearance& look,
                   std::uint64_t seed, int decimation)
    : camera_(camera), rig_(rig), look_(look), seed_(seed), decimation_(std::max(decimation, 1)) {
  const Projection p = makeProjection(camera_, decimation_);
  frameWidth_ = p.widthPix;
  frameHeight_ = p.heightPix;
  focalPix_ = p.focalPix;
  cx_ = p.cx;
  cy_ = p.cy;
  projectPoint(rig_, p, rig_.eyesMidMm, &setupMid_);

  UserState setup;
  setup.gazePix = {rig_.screen.widthPix / 2.0, rig_.screen.heightPix / 2.0};
  Point2 lidCentres[2];
  double scale = 1.0;
  for (int eye = 0; eye < 2; ++eye) {
    const EyeLayout e = layoutEye(rig_, camera_, p, look_, setup, eye);
    lidCentres[eye] = e.lidCentre;
    scale = e.scalePix;
  }
  canvas_ = std::make_unique<FaceCanvas>(frameWidth_, frameHeight_, lidCentres, scale, seed_);
  noise_ = makeNoise(seed_, look_.noiseSigma, frameWidth_);
  irisTexture_ = makeIrisTexture(seed_);
  lashes_ = makeLashes(seed_);
}

Renderer::~Renderer() = default;

FrameTruth Renderer::computeTruth(const UserState& user, EyeDraw* draws) const {
  Projection p{focalPix_, cx_, cy_, frameWidth_, frameHeight_};
  FrameTruth t;
  t.gazePix = user.gazePix;
  t.gazeOnScreen = user.gazePix.x >= 0.0 && user.gazePix.y >= 0.0 &&
                   user.gazePix.x < rig_.screen.widthPix && user.gazePix.y < rig_.screen.heightPix;
  const Vec3 mid = rig_.eyesMidMm + user.headOffsetMm;
  t.cameraDistanceMm = length(mid - rig_.cameraMm);
  t.screenDistanceMm = mid.z;
  t.decimation = decimation_;
  for (int eye = 0; eye < 2; ++eye) {
    const EyeLayout e = layoutEye(rig_, camera_, p, look_, user, eye);
    draws[eye].layout = e;
    EyeTruth& et = t.eyes[eye];
    et.pupilCentre = e.pupil;
    et.pupilMajorPix = e.pupilA;
    et.pupilMinorPix = e.pupilB;
    et.pupilRadiusPix = std::sqrt(e.pupilA * e.pupilB);
    et.pupilAngleDeg = radToDeg(std::atan2(e.axisSin, e.axisCos));
    et.pupilRadiusMm = e.pupilRadiusMm;
    et.densityPixPerMm = e.scalePix;
    et.lidClosure = e.closure;
    et.open = e.closure < 0.5;
    if (!e.inFront) {
      et.open = false;
      et.pupilVisibleFraction = 0.0;
      et.pupilInFrame = false;
      continue;
    }
    // Share of the pupil inside the lid opening, sampled on a grid over the ellipse.
    int inside = 0, total = 0;
    for (int j = -4; j <= 4; ++j) {
      for (int i = -4; i <= 4; ++i) {
        const double u = i / 4.5, v = j / 4.5;
        if (u * u + v * v > 1.0) continue;
        const double px = e.pupil.x + u * e.pupilA * e.axisCos - v * e.pupilB * e.axisSin;
        const double py = e.pupil.y + u * e.pupilA * e.axisSin + v * e.pupilB * e.axisCos;
        ++total;
        if (e.insideOpening(px, py)) ++inside;
      }
    }
    et.pupilVisibleFraction = static_cast<double>(inside) / total;
    et.pupilInFrame = e.pupil.x - e.pupilA >= 0.0 && e.pupil.y - e.pupilA >= 0.0 &&
                      e.pupil.x + e.pupilA <= frameWidth_ - 1.0 &&
                      e.pupil.y + e.pupilA <= frameHeight_ - 1.0;
    for (int g = 0; g < 2; ++g) {
      et.glints[g] = e.glint[g];
      const Point2 c = e.glint[g];
      et.glintVisible[g] = e.glintOnCornea[g] && e.insideOpening(c.x, c.y) && c.x >= 0.0 &&
                           c.y >= 0.0 && c.x <= frameWidth_ - 1.0 && c.y <= frameHeight_ - 1.0;
    }
  }
  return t;
}

FrameTruth Renderer::truth(const UserState& user) const {
  EyeDraw draws[2];
  FrameTruth t = computeTruth(user, draws);
  t.window = {0, 0, frameWidth_, frameHeight_};
  return t;
}

FrameTruth Renderer::render(const UserState& user, std::uint64_t frameIndex, PixelRect window,
                            double gain, std::uint8_t* dst, std::ptrdiff_t strideBytes) const {
  EyeDraw draws[2];
  FrameTruth t = computeTruth(user, draws);
  t.frameIndex = frameIndex;
  if (window.width == 0 && window.height == 0) window = {0, 0, frameWidth_, frameHeight_};
  const PixelRect frame{0, 0, frameWidth_, frameHeight_};
  if (window.empty() || !frame.contains(window) || dst == nullptr || strideBytes < window.width) {
    return t;
  }
  t.window = window;
  gain = std::max(gain, 0.0);

  // The face moves with the head (whole pixels; the eyes themselves are exact).
  Point2 mid;
  const Projection p{focalPix_, cx_, cy_, frameWidth_, frameHeight_};
  int shiftX = 0, shiftY = 0;
  if (projectPoint(rig_, p, rig_.eyesMidMm + user.headOffsetMm, &mid)) {
    shiftX = static_cast<int>(std::lround(std::clamp(mid.x - setupMid_.x, -1e6, 1e6)));
    shiftY = static_cast<int>(std::lround(std::clamp(mid.y - setupMid_.y, -1e6, 1e6)));
  }
  for (int row = 0; row < window.height; ++row) {
    canvas_->copyRow(window.left, window.top + row, window.width, shiftX, shiftY,
                     dst + row * strideBytes);
  }
  for (const EyeDraw& d : draws) drawEye(d, window, dst, strideBytes);
  applySensor(window, frameIndex, gain, dst, strideBytes);
  for (int eye = 0; eye < 2; ++eye) {
    for (int g = 0; g < 2; ++g) {
      if (!t.eyes[eye].glintVisible[g]) continue;
      const EyeLayout& e = draws[eye].layout;
      drawGlint(e.glint[g], e.glintRadiusPix, e.edgePix, gain, window, dst, strideBytes);
    }
  }
  return t;
}

void Renderer::drawEye(const EyeDraw& d, const PixelRect& window, std::uint8_t* dst,
                       std::ptrdiff_t stride) const {
  const EyeLayout& e = d.layout;
  if (!e.inFront || e.lidHalfWidth < 1.0) return;
  const double s = e.scalePix;
  const double edge = e.edgePix;
  const double invEdge = 1.0 / edge;
  const double lash = kLashMm * s;
  const double lowerLash = kLowerLashMm * s;
  const double xc = e.lidCentre.x, yc = e.lidCentre.y;
  const double halfW = e.lidHalfWidth;
  const double up = e.upperPix, low = e.lowerPix;

  const int top =
      std::max(window.top, static_cast<int>(std::floor(yc - std::max(up, 0.0) - lash - 2.0)));
  const int bottom =
      std::min(window.bottom(), static_cast<int>(std::ceil(yc + low + lowerLash + 2.0)) + 1);

  // Pupil and iris in the ellipse frame; texture and lash scales.
  const double ca = e.axisCos, sa = e.axisSin;
  const double ia2 = 1.0 / (e.irisA * e.irisA), ib2 = 1.0 / (e.irisB * e.irisB);
  const double pa2 = 1.0 / (e.pupilA * e.pupilA), pb2 = 1.0 / (e.pupilB * e.pupilB);
  const double irisEdge = std::sqrt(e.irisA * e.irisB) * invEdge;
  const double irisOuter2 = std::pow(1.0 + 0.5 / irisEdge, 2.0);  // Beyond: no iris at all.
  const double irisInner2 = std::pow(std::max(0.0, 1.0 - 0.5 / irisEdge), 2.0);  // Within: all.
  // Near the outline f = (u/a)^2 + (v/b)^2 - 1 changes by about 2/b per pixel at most; outside
  // this band the pupil's edge ramp is fully on or off.
  const double pupilBand = 2.0 * (edge + 1.0) / e.pupilB;
  const double texScaleU = 32.0 / e.irisA, texScaleV = 32.0 / e.irisB;
  const double lashPerPix = 8.0 / s;
  const double scleraShadeRange = 1.0 / (1.5 * s);
  const double invHalfW = 1.0 / halfW, invLash = 1.0 / lash, invLowerLash = 1.0 / lowerLash;

  for (int y = top; y < bottom; ++y) {
    // Columns this row can touch: inside the lash band above the upper lid and below the
    // lower lid's lashes (both lid curves are parabolas in x).
    double k = -1.0;
    if (up > 0.0) k = std::max(k, (yc - lash - y) / up);
    k = std::max(k, (y - yc - lowerLash) / low);
    if (k >= 1.0) continue;
    const double half = halfW * std::sqrt(1.0 - std::max(k, 0.0)) + 1.0;
    const int x0 = std::max(window.left, static_cast<int>(std::floor(xc - half)));
    const int x1 = std::min(window.right(), static_cast<int>(std::ceil(xc + half)) + 1);
    std::uint8_t* row = dst + (y - window.top) * stride;
    const double ry = y - e.pupil.y;
    for (int x = x0; x < x1; ++x) {
      const double dx = x - xc;
      const double u = dx * invHalfW;
      const double q = 1.0 - u * u;
      if (q <= 0.0) continue;
      const double yu = yc - up * q;
      const double yl = yc + low * q;
      const double tU = y - yu;                       // Below the upper lid's edge when positive.
      const double tL = yl - y;                       // Above the lower lid's edge when positive.
      if (tU <= -lash || tL <= -lowerLash) continue;  // Skin beyond the lashes: unchanged.
      std::uint8_t& pixel = row[x - window.left];
      double v = pixel;

      // Lashes: dark strokes above the upper edge, fainter ones below the lower edge.
      if ((tU < 0.0 && tU > -lash) || (tL < 0.0 && tL > -lowerLash)) {
        const int lashIndex = static_cast<int>(std::abs(dx) * lashPerPix) + (dx < 0 ? 256 : 0);
        const double strength = lashes_[static_cast<std::size_t>(lashIndex & 511)] / 255.0;
        const double root = std::sqrt(q);
        if (tU < 0.0) v *= 1.0 - 0.62 * strength * (1.0 + tU * invLash) * root;
        if (tL < 0.0) v *= 1.0 - 0.3 * strength * (1.0 + tL * invLowerLash) * root;
      }

      const double open = clamp01(std::min(tU, tL) * invEdge + 0.5) * clamp01((yl - yu) * invEdge);
      if (open > 0.0) {
        double eye = 148.0 - 45.0 * u * u;  // Sclera, darker toward the corners.
        const double rx = x - e.pupil.x;
        const double iu = rx * ca + ry * sa;
        const double iv = -rx * sa + ry * ca;
        const double rho2 = iu * iu * ia2 + iv * iv * ib2;
        if (rho2 < irisOuter2) {
          const double irisCover =
              rho2 <= irisInner2 ? 1.0 : clamp01((1.0 - std::sqrt(rho2)) * irisEdge + 0.5);
          const int ti = std::clamp(static_cast<int>(iu * texScaleU + 32.0), 0, 63);
          const int tj = std::clamp(static_cast<int>(iv * texScaleV + 32.0), 0, 63);
          eye += (irisTexture_[static_cast<std::size_t>(tj * 64 + ti)] - eye) * irisCover;
          const double f = iu * iu * pa2 + iv * iv * pb2 - 1.0;
          if (f < -pupilBand) {
            eye = kPupilLevel;
          } else if (f < pupilBand) {
            const double grad = 2.0 * std::sqrt(iu * iu * pa2 * pa2 + iv * iv * pb2 * pb2);
            eye += (kPupilLevel - eye) * clamp01(0.5 - f / (grad + 1e-12) * invEdge);
          }
        }
        // The lids shade the eyeball near their edges.
        eye *= (0.72 + 0.28 * clamp01(tU * scleraShadeRange)) *
               (0.9 + 0.1 * clamp01(tL * scleraShadeRange));
        v += (eye - v) * open;
      }
      pixel = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
    }
  }
}

namespace {

// One row of the sensor: noise is added before the gain (so it grows with the gain), negative
// values become 0, and the result is clipped to 8 bits. gainQ8 is the gain x 256, at most
// 32767. The SIMD path gives exactly the scalar result.
void sensorRow(std::uint8_t* __restrict row, const std::int8_t* __restrict noise, int width,
               int gainQ8) {
  int x = 0;
#if defined(__SSE2__)
  // (v << 7) * (2 gain) >> 16 == v * gain >> 8 for v <= 382, in 16-bit lanes.
  const __m128i zero = _mm_setzero_si128();
  const __m128i gain2 = _mm_set1_epi16(static_cast<short>(gainQ8 * 2));
  const __m128i top = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; x + 16 <= width; x += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(noise + x));
    const __m128i nSign = _mm_cmpgt_epi8(zero, n);
    const __m128i nLo = _mm_unpacklo_epi8(n, nSign), nHi = _mm_unpackhi_epi8(n, nSign);
    __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(pixels, zero), nLo);
    __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(pixels, zero), nHi);
    lo = _mm_max_epi16(lo, zero);
    hi = _mm_max_epi16(hi, zero);
    lo = _mm_mulhi_epu16(_mm_slli_epi16(lo, 7), gain2);
    hi = _mm_mulhi_epu16(_mm_slli_epi16(hi, 7), gain2);
    lo = _mm_subs_epu16(_mm_adds_epu16(lo, top), top);  // min(v, 255)
    hi = _mm_subs_epu16(_mm_adds_epu16(hi, top), top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < width; ++x) {
    const int v = (std::max(row[x] + noise[x], 0) * gainQ8) >> 8;
    row[x] = static_cast<std::uint8_t>(std::min(v, 255));
  }
}

}  // namespace

void Renderer::applySensor(const PixelRect& window, std::uint64_t frameIndex, double gain,
                           std::uint8_t* dst, std::ptrdiff_t stride) const {
  const int g = static_cast<int>(std::lround(std::min(gain, 127.0) * 256.0));
  for (int y = 0; y < window.height; ++y) {
    const std::uint64_t h = hash3(seed_, frameIndex, static_cast<std::uint64_t>(window.top + y));
    // Indexed by frame column, so a window gets exactly the noise of the full frame.
    const std::int8_t* noise = noise_.data() + (h & (kNoiseTableSize - 1)) + window.left;
    sensorRow(dst + y * stride, noise, window.width, g);
  }
}

void Renderer::drawGlint(Point2 c, double radiusPix, double edgePix, double gain,
                         const PixelRect& window, std::uint8_t* dst, std::ptrdiff_t stride) const {
  // The light spreads over a wider, dimmer disk as the image defocuses.
  const double spread = radiusPix / (radiusPix + 0.5 * (edgePix - 1.0));
  const double peak = kGlintPeak * gain * spread * spread;
  const double reach = radiusPix + edgePix + 1.0;
  const int x0 = std::max(window.left, static_cast<int>(std::floor(c.x - reach)));
  const int x1 = std::min(window.right(), static_cast<int>(std::ceil(c.x + reach)) + 1);
  const int y0 = std::max(window.top, static_cast<int>(std::floor(c.y - reach)));
  const int y1 = std::min(window.bottom(), static_cast<int>(std::ceil(c.y + reach)) + 1);
  const double invEdge = 1.0 / edgePix;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = dst + (y - window.top) * stride;
    for (int x = x0; x < x1; ++x) {
      const double r = std::hypot(x - c.x, y - c.y);
      const double v = std::min(255.0, peak * clamp01((radiusPix - r) * invEdge + 0.5));
      std::uint8_t& pixel = row[x - window.left];
      if (v > pixel) pixel = static_cast<std::uint8_t>(std::min(v + 0.5, 255.0));
    }
  }
}

}  // namespace eyesim
