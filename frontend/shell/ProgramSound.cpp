// A front-end sound from the program's sounds folder (see ProgramSound.h).
#include "ProgramSound.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "ProgramFiles.h"

namespace ravix {

ProgramSound::ProgramSound(const QString& fileName, QObject* parent)
    : QObject(parent), path_(programFile(QStringLiteral("./sounds/") + fileName)) {}

ProgramSound::~ProgramSound() = default;

void ProgramSound::play() {
  ++requests_;
  if (!effect_) {
    // Loaded at the first request: most people never turn the sound on.
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo(path_).isFile()) return;
    effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(path_));
  }
  if (effect_->status() == QSoundEffect::Error) return;
  effect_->play();
}

}  // namespace ravix
