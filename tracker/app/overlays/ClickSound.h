// The click sound: the short click the program plays for a blink's feedback and for a dwell
// click made in dwell mode (the program's sound resource 319, sounds/click319.wav in the Qt
// resources). It plays asynchronously through Qt Multimedia; without an audio output, or when the
// sound cannot be loaded, it silently plays nothing (no sound device is not an error). The audio
// output is looked for at the first click, not before: a tracker whose clicks make no sound
// (audible feedback off, the default) never opens the sound system, which on a machine without a
// sound server reports so on standard error.
//
// Threads: lives on the user-interface thread and plays there. Play() is for that thread;
// PlayFromAnyThread() may be called from any thread (the frame thread's click engine): it queues
// the play to the user-interface thread and returns at once, never waiting for it.
#pragma once

#include <QObject>
#include <memory>

class QSoundEffect;

namespace vistrel {

class ClickSound : public QObject {
  Q_OBJECT

 public:
  // The Qt resource of the click sound.
  static constexpr const char* kResource = "qrc:/sounds/click319.wav";

  explicit ClickSound(QObject* parent = nullptr);
  ~ClickSound() override;

  // Starts the click and returns at once; a click still playing starts again from its beginning.
  void Play();
  void PlayFromAnyThread();

  // How many clicks were asked for so far (whether or not a device played them).
  int requests() const { return requests_; }
  // An audio output exists and the sound is loaded (known from the first click on).
  bool audible() const;

 private:
  // Looks for an audio output and loads the sound into it, once.
  void Load();

  std::unique_ptr<QSoundEffect> effect_;
  bool looked_ = false;
  int requests_ = 0;
};

}  // namespace vistrel
