// A short sound of the front end's own, from a .wav file in the sounds folder beside the program.
// Without an audio output, or when the file is missing or unreadable, play() is silent: a sound
// is feedback, never a condition for going on.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSoundEffect;

namespace ravix {

class ProgramSound : public QObject {
  Q_OBJECT
 public:
  // `fileName` inside the sounds folder beside the program ("doubleClick.wav").
  explicit ProgramSound(const QString& fileName, QObject* parent = nullptr);
  ~ProgramSound() override;

  QString path() const { return path_; }
  // How often play() was asked for.
  int requests() const { return requests_; }

 public slots:
  void play();

 private:
  QString path_;
  int requests_ = 0;
  std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace ravix
