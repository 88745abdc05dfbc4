// Loading and playing the progress sounds.
#include "ProgressSounds.h"

#include <filesystem>

#include "hakmar/Hakmar.h"
#include "platform/DataFolders.h"
#include "platform/FileContents.h"

namespace hakmar {
namespace {

// The whole file when it is a RIFF WAVE file, else nothing.
std::shared_ptr<LoadedSound> loadWave(const std::string& path) {
  std::filesystem::path file(path);
  // A relative path is resolved against the program's folder, not the working directory.
  if (file.is_relative()) file = platform::programDir() / file;
  // A sound is a short clip; a FIFO, a folder or a device in its place is refused unread.
  constexpr std::uint64_t kMaxWaveBytes = 64 << 20;
  // Anything that is not a regular file, or that exceeds the 64 MiB cap, yields an empty result
  // and no sound.
  const platform::FileBytes read = platform::readRegularFile(file, kMaxWaveBytes);
  if (!read) return nullptr;
  auto sound = std::make_shared<LoadedSound>();
  sound->path = file.lexically_normal().string();
  sound->wav.assign(read.bytes.begin(), read.bytes.end());
  const auto& b = sound->wav;
  // Only the RIFF identifier at bytes 0 to 3 and the WAVE form at bytes 8 to 11 are checked;
  // std::equal compares four characters, not the literal's terminator.
  const bool isWave = b.size() >= 12 && std::equal(b.begin(), b.begin() + 4, "RIFF") &&
                      std::equal(b.begin() + 8, b.begin() + 12, "WAVE");
  return isWave ? sound : nullptr;
}

}  // namespace

// Sounds start out silent until a sink is set.
ProgressSounds::ProgressSounds() : sink_(std::make_unique<SilentSoundSink>()) {}

// The file is read before the lock, so slow disk access does not block crossed(). Setting a sound
// again replaces it and re-enables it.
int ProgressSounds::set(int event, double threshold, const std::string& wavPath) {
  std::shared_ptr<LoadedSound> sound = loadWave(wavPath);
  if (!sound) return HAKMAR_SOUND_NOT_LOADED;
  std::lock_guard lock(mutex_);
  // The key is the exact double, so 50.0 and 50.0001 are separate entries.
  sounds_[{event, threshold}] = Entry{std::move(sound), true};
  return HAKMAR_OK;
}

int ProgressSounds::setEnabled(int event, double threshold, bool enabled) {
  std::lock_guard lock(mutex_);
  auto it = sounds_.find({event, threshold});
  if (it == sounds_.end()) return HAKMAR_INVALID_ARGUMENT;
  it->second.enabled = enabled;
  return HAKMAR_OK;
}

// Each threshold in the half-open interval plays once as progress climbs. Example: from 40 to 55
// plays 50 but not 40, and a threshold of 0 plays only when fromPercent is below 0. The sink runs
// with mutex_ held, so it must not call back into this object.
void ProgressSounds::crossed(int event, double fromPercent, double toPercent) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, entry] : sounds_) {
    if (key.first != event || !entry.enabled) continue;
    if (key.second > fromPercent && key.second <= toPercent) {
      sink_->play(*entry.sound, event, key.second);
    }
  }
}

// A null sink puts the silent one back.
void ProgressSounds::setSink(std::unique_ptr<SoundSink> sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink ? std::move(sink) : std::make_unique<SilentSoundSink>();
}

}  // namespace hakmar
