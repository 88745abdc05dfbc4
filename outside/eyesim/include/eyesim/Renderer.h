// Renders 8-bit infrared images of the simulated user's eyes as one camera films them, with the
// exact ground truth of every frame. Fast enough that it never limits a tracker: the face is
// precomputed, only the two eye regions are drawn per frame (row by row, no per-pixel
// trigonometry), then one vectorisable pass applies sensor noise and gain, and the glints
// (which saturate the sensor) are drawn last.
//
// Ownership and threads: a Renderer owns its precomputed data; render() and truth() are const
// and may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eyesim/CameraModel.h"
#include "eyesim/FrameTruth.h"
#include "eyesim/Rig.h"
#include "eyesim/Scenario.h"
#include "eyesim/UserState.h"

namespace eyesim {

class FaceCanvas;

class Renderer {
 public:
  // decimation: sensor pixels per frame pixel along each axis (1 full resolution, 2 or 4
  // binned); the frame is the sensor's width and height divided by it. Precomputing takes a
  // few milliseconds per megapixel.
  Renderer(const CameraModel& camera, const Rig& rig, const Appearance& look, std::uint64_t seed,
           int decimation = 1);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }
  int decimation() const { return decimation_; }

  // Renders the part `window` of the frame for `user` into dst: window.height rows of
  // window.width bytes, strideBytes apart (strideBytes >= window.width). frameIndex seeds the
  // sensor noise. gain multiplies the designed grey levels and the noise (1.0 nominal, at most
  // 127; 0 gives a black frame with the glints gone). An empty window means the whole frame. Returns the frame's truth
  // (timeMs left 0 for the caller); a window that does not lie inside the frame, a null dst or
  // a short stride renders nothing and returns the truth with an empty window.
  FrameTruth render(const UserState& user, std::uint64_t frameIndex, PixelRect window, double gain,
                    std::uint8_t* dst, std::ptrdiff_t strideBytes) const;

  // The truth alone, without drawing.
  FrameTruth truth(const UserState& user) const;

 private:
  struct EyeDraw;
  void drawEye(const EyeDraw& eye, const PixelRect& window, std::uint8_t* dst,
               std::ptrdiff_t stride) const;
  void applySensor(const PixelRect& window, std::uint64_t frameIndex, double gain,
                   std::uint8_t* dst, std::ptrdiff_t stride) const;
  void drawGlint(Point2 centre, double radiusPix, double edgePix, double gain,
                 const PixelRect& window, std::uint8_t* dst, std::ptrdiff_t stride) const;
  FrameTruth computeTruth(const UserState& user, EyeDraw* draws) const;

  CameraModel camera_;
  Rig rig_;
  Appearance look_;
  std::uint64_t seed_;
  int decimation_;
  int frameWidth_;
  int frameHeight_;
  double focalPix_;
  double cx_;
  double cy_;
  Point2 setupMid_;  // The eyes' midpoint at the set-up head position.
  std::unique_ptr<FaceCanvas> canvas_;
  std::vector<std::int8_t> noise_;         // Gaussian noise; each row reads from an offset.
  std::vector<std::uint8_t> irisTexture_;  // 64 x 64, over the iris' bounding square.
  std::vector<std::uint8_t> lashes_;       // 512 lash strengths along the lid, per 1/8 mm.
};

}  // namespace eyesim
