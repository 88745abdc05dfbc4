// Small geometry types of the simulated eye: 3-D vectors in millimetres for the physical model
// (eyes, lights, camera, screen) and 2-D points and rectangles in image pixels for the truth.
#pragma once

#include <cmath>

namespace eyesim {

// A point or direction in millimetres. World frame: origin at the screen's centre, x toward the
// screen's right edge, y toward its bottom edge (both as the user sees the screen), z out of the
// screen toward the user.
struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(Vec3 a) {
  const double n = length(a);
  return n > 0.0 ? a * (1.0 / n) : a;
}

// A position in image pixels. Pixel (column i, row j) has its centre at (i, j); the pixel covers
// [i - 0.5, i + 0.5) x [j - 0.5, j + 0.5).
struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle of whole pixels: columns left .. left + width - 1, rows top .. top + height - 1.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  int right() const { return left + width; }   // One past the last column.
  int bottom() const { return top + height; }  // One past the last row.
  bool contains(const PixelRect& r) const {
    return r.left >= left && r.top >= top && r.right() <= right() && r.bottom() <= bottom();
  }
  bool operator==(const PixelRect&) const = default;
};

inline constexpr double kPi = 3.14159265358979323846;
inline double degToRad(double deg) { return deg * (kPi / 180.0); }
inline double radToDeg(double rad) { return rad * (180.0 / kPi); }

}  // namespace eyesim
