// The click sound (see ClickSound.h).
#include "ClickSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QSoundEffect>
#include <QUrl>

namespace vistrel {

ClickSound::ClickSound(QObject* parent) : QObject(parent) {}

ClickSound::~ClickSound() = default;

bool ClickSound::audible() const {
  return effect_ != nullptr && effect_->status() == QSoundEffect::Ready;
}

void ClickSound::Load() {
  if (looked_) return;
  looked_ = true;
  // Without an audio output there is nothing to load the sound for.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  effect_ = std::make_unique<QSoundEffect>();
  effect_->setSource(QUrl(QString::fromLatin1(kResource)));
}

void ClickSound::Play() {
  ++requests_;
  Load();
  // A sound still loading plays once it is loaded.
  if (effect_ == nullptr || effect_->status() == QSoundEffect::Error) return;
  effect_->play();
}

void ClickSound::PlayFromAnyThread() {
  QMetaObject::invokeMethod(this, &ClickSound::Play, Qt::QueuedConnection);
}

}  // namespace vistrel
