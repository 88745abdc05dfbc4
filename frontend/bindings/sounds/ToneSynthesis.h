// Synthesis of the front end's short feedback sounds: a row of sine notes, each faded in and out
// so that it starts and ends without a click, optionally dying away like a bell or a tick, and
// their encoding as a PCM WAV file (16-bit, mono). Made for this program; build time only.
#pragma once

#include <cstdint>
#include <vector>

namespace ravix::sounds {

inline constexpr int kSampleRateHz = 22050;

struct Note {
  double frequencyHz = 0;  // 0: a pause
  int durationMs = 0;
  double decayPerSecond = 0;  // 0: an even tone; above 0: the loudness falls as exp(-decay * t)
};

// The notes one after another as samples at `sampleRateHz`, at half of full scale at the most.
std::vector<std::int16_t> synthesize(const std::vector<Note>& notes,
                                     int sampleRateHz = kSampleRateHz);

// The bytes of a WAV file holding `samples`: a RIFF "WAVE" with a "fmt " chunk (PCM, one
// channel, 16 bits) and a "data" chunk, little-endian.
std::vector<unsigned char> pcmWave(const std::vector<std::int16_t>& samples,
                                   int sampleRateHz = kSampleRateHz);

}  // namespace ravix::sounds
