// The click sound (see ClickSound.h).
#include "ClickSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QSoundEffect>
#include <QUrl>

namespace vistrel {

ClickSound::ClickSound(QObject* parent) : QObject(parent) {
  // Without an audio output there is nothing to load the sound for.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  effect_ = std::make_unique<QSoundEffect>();
  effect_->setSource(QUrl(QString::fromLatin1(kResource)));
}

ClickSound::~ClickSound() = default;

bool ClickSound::audible() const {
  return effect_ != nullptr && effect_->status() == QSoundEffect::Ready;
}

void ClickSound::Play() {
  ++requests_;
  if (effect_ == nullptr || effect_->status() == QSoundEffect::Error) return;
  effect_->play();
}

void ClickSound::PlayFromAnyThread() {
  QMetaObject::invokeMethod(this, &ClickSound::Play, Qt::QueuedConnection);
}

}  // namespace vistrel
