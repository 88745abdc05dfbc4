// The front end's tone synthesis and WAV encoding (ToneSynthesis.h).
#include "ToneSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ravix::sounds {
namespace {

// Half of the 16-bit full scale, 16383.5, leaves headroom below clipping.
constexpr double kPeak = 0.5 * 32767;
// Fade in and out: a note that starts or stops at full loudness is heard as a click.
constexpr double kFadeSeconds = 0.005;

// Lowest byte first: 0x12345678 with 4 bytes gives 78 56 34 12; with 2 bytes, only the low 16 bits
// are written.
void appendLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A four-letter literal is a char[5] with its terminator, and only the four letters are written.
void appendTag(std::vector<unsigned char>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

std::vector<std::int16_t> synthesize(const std::vector<Note>& notes, int sampleRateHz) {
  std::vector<std::int16_t> samples;
  for (const Note& note : notes) {
    // Each note gets its own sample count, and t restarts at zero, so phase and decay begin
    // afresh: 120 ms at 22050 Hz gives 2646 samples.
    const int count = static_cast<int>(std::lround(note.durationMs / 1000.0 * sampleRateHz));
    // 110.25 samples at 22050 Hz; the floor of 1 keeps the divisor above zero at very low rates.
    const double fadeSamples = std::max(1.0, kFadeSeconds * sampleRateHz);
    for (int i = 0; i < count; ++i) {
      if (note.frequencyHz <= 0) {
        samples.push_back(0);
        continue;
      }
      const double t = static_cast<double>(i) / sampleRateHz;
      // The first and last samples are silent, and full loudness holds only where both distances
      // from the ends reach fadeSamples; at i = 55 the edge is about 0.5.
      const double edge = std::min({1.0, i / fadeSamples, (count - 1 - i) / fadeSamples});
      const double loudness = edge * std::exp(-note.decayPerSecond * t);
      const double wave = std::sin(2 * std::numbers::pi * note.frequencyHz * t);
      samples.push_back(static_cast<std::int16_t>(std::lround(kPeak * loudness * wave)));
    }
  }
  return samples;
}

std::vector<unsigned char> pcmWave(const std::vector<std::int16_t>& samples, int sampleRateHz) {
  constexpr int kChannels = 1;
  constexpr int kBitsPerSample = 16;
  constexpr int kBlockAlign = kChannels * kBitsPerSample / 8;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  appendTag(out, "RIFF");
  // Counts everything after these first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header, plus the data. 2646 samples give 5292 bytes of data and 5328 here.
  appendLittleEndian(out, 36 + dataBytes, 4);
  appendTag(out, "WAVE");
  appendTag(out, "fmt ");
  appendLittleEndian(out, 16, 4);  // the chunk's size
  appendLittleEndian(out, 1, 2);   // PCM
  appendLittleEndian(out, kChannels, 2);
  appendLittleEndian(out, static_cast<std::uint32_t>(sampleRateHz), 4);
  appendLittleEndian(out, static_cast<std::uint32_t>(sampleRateHz * kBlockAlign), 4);
  appendLittleEndian(out, kBlockAlign, 2);
  appendLittleEndian(out, kBitsPerSample, 2);
  appendTag(out, "data");
  appendLittleEndian(out, dataBytes, 4);
  for (std::int16_t sample : samples) {
    // The cast keeps the two's-complement bits, so -1 is written as FF FF.
    appendLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  }
  return out;
}

}  // namespace ravix::sounds
