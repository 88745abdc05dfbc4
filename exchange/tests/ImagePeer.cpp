// A client program of the exchange library for the image-exchange tests: it includes only the
// public header, links only libSondrelAPI.so, and calls the image exports that the commands it
// reads on standard input name, one command a line, answering each with one line. It prints
// "ready" once the library is loaded; "Exit" (or the end of input) returns from main, so the
// library unloads as in any program that ends normally.
//
// An image is written with a recognisable header: Time as given, pupil and glint fields, gaze
// points and found flags derived from it. Readers answer "<ok> <time> <width> <height>
// <pixels>", the pixels (at most 64) in hexadecimal as they are at the returned pointer, and
// "HeaderMatches" tells whether the last image read carries the derived fields of its time.
#include <SondrelAPI.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PeerCommands.h"
#include "RecordHex.h"

namespace {

using peer::Args;
using peer::Command;
using peer::flag;
using peer::number;

// The header every written image of time `t` carries besides its size.
ImageDataEx headerOf(double t) {
  ImageDataEx image{};
  image.Time = t;
  image.Left = {{t + 0.25, t + 0.5}, {1.5, 2.5}, {3.5, 4.5}, {11, 12}, 6.5, true, true, {}};
  image.Right = {{t - 0.25, t - 0.5}, {5.5, 6.5}, {7.5, 8.5}, {21, 22}, 7.5, true, false, {}};
  image.GazePoint = {static_cast<std::int32_t>(t) + 100, 200};
  image.Found = true;
  return image;
}

ImageDataEx lastRead{};

std::string describe(bool ok, const ImageData& image) {
  std::string pixels = "-";
  if (ok && image.Pixels != nullptr && image.Width > 0 && image.Height > 0) {
    const std::size_t count =
        std::min<std::size_t>(64, static_cast<std::size_t>(image.Width) * image.Height);
    pixels = hexOfBytes(image.Pixels, count);
  }
  return flag(ok) + " " + number(image.Time) + " " + std::to_string(image.Width) + " " +
         std::to_string(image.Height) + " " + pixels;
}

// The pixels given in hex; the buffer holds a whole image when its size fits a slot, else 16
// bytes (so that a writer reading past it would be caught).
std::vector<unsigned char> pixelsFrom(Args& args, std::int32_t width, std::int32_t height) {
  std::string hex;
  args >> hex;
  std::size_t size = std::max<std::size_t>(hex.size() / 2, 16);
  const std::int64_t count = static_cast<std::int64_t>(width) * height;
  if (width > 0 && height > 0 && count <= kMaxImagePixels) {
    size = std::max(size, static_cast<std::size_t>(count));
  }
  std::vector<unsigned char> pixels(size, 0);
  for (std::size_t i = 0; 2 * i + 1 < hex.size(); ++i) {
    pixels[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  }
  return pixels;
}

double steadyNowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::map<std::string, Command> commands() {
  std::map<std::string, Command> c;
  // Write <time> <width> <height> [pixels in hex]
  c["Write"] = [](Args& a) {
    double t = 0;
    std::int32_t width = 0, height = 0;
    a >> t >> width >> height;
    std::vector<unsigned char> pixels = pixelsFrom(a, width, height);
    ImageDataEx image = headerOf(t);
    image.Width = width;
    image.Height = height;
    image.Pixels = pixels.data();
    WriteImgDataEx(image, t / 10, t * 10);
    return std::string("ok");
  };
  // WriteNow <width> <height>: an image stamped with the clock now.
  c["WriteNow"] = [](Args& a) {
    std::int32_t width = 0, height = 0;
    a >> width >> height;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 7);
    ImageDataEx image = headerOf(steadyNowMs());
    image.Width = width;
    image.Height = height;
    image.Pixels = pixels.data();
    WriteImgDataEx(image, 0, 0);
    return std::string("ok");
  };
  c["SetCopyImageFlag"] = [](Args& a) {
    int on = 0;
    a >> on;
    SetCopyImageFlag(on != 0);
    return std::string("ok");
  };
  c["StartRawCapture"] = [](Args&) {
    StartRawCapture(true);
    return std::string("ok");
  };
  c["StopRawCapture"] = [](Args&) {
    StopRawCapture();
    return std::string("ok");
  };
  c["GetImageDataEx"] = [](Args& a) {
    std::uint32_t timeoutMs = 0;
    a >> timeoutMs;
    ImageDataEx image;
    std::fill_n(reinterpret_cast<unsigned char*>(&image), sizeof image, 0xEE);
    const bool ok = GetImageDataEx(timeoutMs, &image);
    lastRead = image;
    ImageData shortHeader{};
    std::copy_n(reinterpret_cast<const unsigned char*>(&image), sizeof shortHeader,
                reinterpret_cast<unsigned char*>(&shortHeader));
    return describe(ok, shortHeader);
  };
  c["GetImageData"] = [](Args& a) {
    std::uint32_t timeoutMs = 0;
    a >> timeoutMs;
    ImageData image{};
    const bool ok = GetImageData(timeoutMs, &image);
    return describe(ok, image);
  };
  c["GetImageDataAndLatency"] = [](Args& a) {
    std::uint32_t timeoutMs = 0;
    a >> timeoutMs;
    ImageData image{};
    double latencyMs = -1;
    const bool ok = GetImageDataAndLatency(timeoutMs, &image, latencyMs);
    return flag(ok) + " " + number(latencyMs);
  };
  // Whether the last GetImageDataEx returned every header field that was written: as hex of the
  // header with the pixel pointer left out, compared with the header written for its time.
  c["HeaderMatches"] = [](Args&) {
    ImageDataEx expected = headerOf(lastRead.Time);
    expected.Width = lastRead.Width;
    expected.Height = lastRead.Height;
    ImageDataEx got = lastRead;
    got.Pixels = nullptr;
    expected.Pixels = nullptr;
    return flag(hexOf(got) == hexOf(expected));
  };
  // Whether the last GetImageDataEx returned an all-zero header, pixel pointer included.
  c["LastHeaderIsZero"] = [](Args&) { return flag(hexOf(lastRead) == hexOf(ImageDataEx{})); };
  // The pixels at the last GetImageDataEx's pointer as they are now.
  c["LastPixels"] = [](Args&) {
    ImageData shortHeader{};
    std::copy_n(reinterpret_cast<const unsigned char*>(&lastRead), sizeof shortHeader,
                reinterpret_cast<unsigned char*>(&shortHeader));
    return describe(true, shortHeader);
  };
  c["GetFocusAndDistance"] = [](Args&) {
    double focus = -1, distance = -1;
    const bool ok = GetFocusAndDistance(focus, distance);
    return flag(ok) + " " + number(focus) + " " + number(distance);
  };

  c["StartBulkCapture"] = [](Args& a) {
    std::int32_t count = 0;
    a >> count;
    StartBulkCapture(count);
    return std::string("ok");
  };
  c["StopBulkCapture"] = [](Args&) {
    StopBulkCapture();
    return std::string("ok");
  };
  c["QueryBulkCapture"] = [](Args&) {
    std::int32_t captured = -1, remaining = -1, read = -1, queued = -1;
    bool running = false;
    const bool ok = QueryBulkCapture(&captured, &remaining, &read, &queued, &running);
    return flag(ok) + " " + std::to_string(captured) + " " + std::to_string(remaining) + " " +
           std::to_string(read) + " " + std::to_string(queued) + " " + flag(running);
  };
  c["ReadBulkCapture"] = [](Args& a) {
    std::uint32_t timeoutMs = 0;
    a >> timeoutMs;
    ImageData image{};
    const bool ok = ReadBulkCapture(timeoutMs, &image);
    return flag(ok) + " " + number(image.Time);
  };
  return c;
}

}  // namespace

int main() {
  peer::runCommandLoop(commands());
  return 0;
}
