// The progress sounds: a WAVE file per event kind and threshold, played when a gesture of that
// kind reaches the threshold percent.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "SoundSink.h"

namespace hakmar {

// Thread-safe.
class ProgressSounds {
 public:
  ProgressSounds();

  // Loads the file (relative paths from the program's folder) and enables it. HakmarResult: OK
  // or SOUND_NOT_LOADED (the old sound stays).
  int set(int event, double threshold, const std::string& wavPath);
  // INVALID_ARGUMENT when no sound is set for that event and threshold.
  int setEnabled(int event, double threshold, bool enabled);

  // Plays every enabled sound of that event whose threshold lies in (fromPercent, toPercent].
  void crossed(int event, double fromPercent, double toPercent);

  // Replaces the sink; null puts the silent one back.
  void setSink(std::unique_ptr<SoundSink> sink);

 private:
  struct Entry {
    std::shared_ptr<LoadedSound> sound;
    bool enabled = true;
  };
  std::mutex mutex_;
  std::map<std::pair<int, double>, Entry> sounds_;
  std::unique_ptr<SoundSink> sink_;
};

}  // namespace hakmar
