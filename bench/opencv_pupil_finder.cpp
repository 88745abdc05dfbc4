// opencv-pupil-finder: the yardstick eyeproc is measured against, a straightforward pupil finder
// built on OpenCV's image processing as one would write it for these frames: each binary PGM is
// read into an image in one read, smoothed (5 x 5 Gaussian), cut at a threshold above its darkest
// value, the glints' holes closed, and the outer contours of the dark areas fitted with ellipses;
// the two roundest dark areas of a pupil's size are the pupils. One CSV line a file: the file name,
// the number of pupils found (0-2), then the centre and mean radius of each, in image pixels.
//
// Usage: opencv-pupil-finder IMAGE...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {

// Dark areas this much above the darkest smoothed value count as pupil.
constexpr double kThresholdAboveDarkest = 25.0;
// A pupil's area in pixels, and how round its outline must be (4 pi area / perimeter^2).
constexpr double kSmallestPupilArea = 60.0;
constexpr double kLargestPupilArea = 40'000.0;
constexpr double kLeastRoundness = 0.4;

// A binary 8-bit PGM without comments, as eyesim's frames tool writes it, read into `image`.
bool ReadPgm(const char* path, cv::Mat& image) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char header[64];
  const ssize_t got = pread(fd, header, sizeof header - 1, 0);
  bool read = false;
  if (got > 0) {
    header[got] = '\0';
    int width = 0;
    int height = 0;
    int maxValue = 0;
    int headerBytes = 0;
    if (std::sscanf(header, "P5 %d %d %d%n", &width, &height, &maxValue, &headerBytes) == 3 &&
        width > 0 && height > 0 && maxValue <= 255) {
      image.create(height, width, CV_8UC1);
      const auto bytes = static_cast<ssize_t>(image.total());
      read = pread(fd, image.data, static_cast<std::size_t>(bytes), headerBytes + 1) == bytes;
    }
  }
  close(fd);
  return read;
}

struct Pupil {
  cv::RotatedRect ellipse;
  double roundness = 0.0;
};

std::vector<Pupil> FindPupils(const cv::Mat& image, cv::Mat& smooth, cv::Mat& dark) {
  cv::GaussianBlur(image, smooth, cv::Size(5, 5), 0);
  double darkest = 0.0;
  cv::minMaxLoc(smooth, &darkest);
  cv::threshold(smooth, dark, darkest + kThresholdAboveDarkest, 255, cv::THRESH_BINARY_INV);
  static const cv::Mat kDisc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7));
  cv::morphologyEx(dark, dark, cv::MORPH_CLOSE, kDisc);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(dark, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  std::vector<Pupil> pupils;
  for (const std::vector<cv::Point>& contour : contours) {
    if (contour.size() < 5) continue;
    const double area = cv::contourArea(contour);
    if (area < kSmallestPupilArea || area > kLargestPupilArea) continue;
    const double perimeter = cv::arcLength(contour, true);
    const double roundness = 4.0 * CV_PI * area / (perimeter * perimeter);
    if (roundness < kLeastRoundness) continue;
    pupils.push_back({cv::fitEllipse(contour), roundness});
  }
  std::sort(pupils.begin(), pupils.end(),
            [](const Pupil& a, const Pupil& b) { return a.roundness > b.roundness; });
  if (pupils.size() > 2) pupils.resize(2);
  std::sort(pupils.begin(), pupils.end(), [](const Pupil& a, const Pupil& b) {
    return a.ellipse.center.x < b.ellipse.center.x;
  });
  return pupils;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: opencv-pupil-finder IMAGE...\n");
    return 2;
  }
  cv::Mat image;
  cv::Mat smooth;
  cv::Mat dark;
  int status = 0;
  std::printf("file,pupils,x1,y1,radius1,x2,y2,radius2\n");
  for (int i = 1; i < argc; ++i) {
    if (!ReadPgm(argv[i], image)) {
      std::fprintf(stderr, "opencv-pupil-finder: cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    const std::vector<Pupil> pupils = FindPupils(image, smooth, dark);
    std::printf("%s,%zu", argv[i], pupils.size());
    for (const Pupil& p : pupils) {
      std::printf(",%.3f,%.3f,%.3f", p.ellipse.center.x, p.ellipse.center.y,
                  (p.ellipse.size.width + p.ellipse.size.height) / 4.0);
    }
    std::printf("\n");
  }
  return status;
}
