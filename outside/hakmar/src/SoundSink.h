// Where the library's progress sounds go. The system's sink is silent (an input hook has no
// business opening a sound device); tests put their own in to hear which sounds were played.
#pragma once

#include <string>
#include <vector>

namespace hakmar {

struct LoadedSound {
  std::string path;                // as resolved
  std::vector<unsigned char> wav;  // the whole WAVE file
};

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void play(const LoadedSound& sound, int event, double threshold) = 0;
};

class SilentSoundSink final : public SoundSink {
 public:
  void play(const LoadedSound&, int, double) override {}
};

}  // namespace hakmar
