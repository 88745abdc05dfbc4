// The front end's sounds as the build leaves them beside the program: every sound the front end
// names is there, is a well-formed PCM WAV file (our own reading of it and Qt's), starts and ends
// without a click, and the blink tones have the pitches the settings window promises: a long
// blink higher than a normal one, a cancelled blink lower.
#include "ProgramSounds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramFiles.h"

namespace ravix {
namespace {

struct Wave {
  std::string problem;  // empty when the file is a PCM WAV file as the program writes them
  int sampleRateHz = 0;
  std::vector<std::int16_t> samples;
};

Wave failure(std::string problem) {
  Wave wave;
  wave.problem = std::move(problem);
  return wave;
}

std::uint32_t littleEndian(const QByteArray& bytes, qsizetype at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Reads a WAV file strictly: the RIFF size, the "fmt " chunk of one 16-bit PCM channel with
// matching byte rate and block size, and a "data" chunk that the file holds whole.
Wave readWave(const QString& path) {
  Wave wave;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return failure("cannot be read: " + path.toStdString());
  const QByteArray b = file.readAll();
  if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
    return failure("no RIFF WAVE");
  if (littleEndian(b, 4, 4) != static_cast<std::uint32_t>(b.size() - 8))
    return failure("RIFF size");
  bool haveFormat = false;
  for (qsizetype at = 12; at + 8 <= b.size();) {
    const QByteArray tag = b.mid(at, 4);
    const std::uint32_t size = littleEndian(b, at + 4, 4);
    const qsizetype body = at + 8;
    if (size > static_cast<std::uint64_t>(b.size() - body)) return failure("chunk beyond the end");
    if (tag == "fmt ") {
      if (size < 16 || littleEndian(b, body, 2) != 1) return failure("not PCM");
      const std::uint32_t channels = littleEndian(b, body + 2, 2);
      wave.sampleRateHz = static_cast<int>(littleEndian(b, body + 4, 4));
      const std::uint32_t bits = littleEndian(b, body + 14, 2);
      if (channels != 1 || bits != 16) return failure("not one 16-bit channel");
      if (littleEndian(b, body + 8, 4) != static_cast<std::uint32_t>(wave.sampleRateHz) * 2 ||
          littleEndian(b, body + 12, 2) != 2) {
        return failure("byte rate or block size");
      }
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) return failure("data before its format");
      if (size % 2 != 0) return failure("half a sample");
      for (std::uint32_t i = 0; i < size; i += 2) {
        wave.samples.push_back(static_cast<std::int16_t>(littleEndian(b, body + i, 2)));
      }
      return wave;
    }
    at = body + size + (size % 2);
  }
  return failure("no data chunk");
}

// The frequency of a sound of one tone, from how often its samples cross zero.
double pitchHz(const Wave& wave) {
  int crossings = 0;
  for (std::size_t i = 1; i < wave.samples.size(); ++i) {
    crossings += (wave.samples[i - 1] < 0) != (wave.samples[i] < 0);
  }
  return crossings / 2.0 / (static_cast<double>(wave.samples.size()) / wave.sampleRateHz);
}

Wave programSound(const char* name) {
  return readWave(programFile(QLatin1String(kSoundsFolder) + QLatin1String(name)));
}

void ensureApplication() {
  static int argc = 1;
  static char name[] = "ravix_program_sounds_test";
  static char* argv[] = {name, nullptr};
  [[maybe_unused]] static QCoreApplication* application = new QCoreApplication(argc, argv);
}

TEST(ProgramSoundsTest, EverySoundTheFrontEndNamesIsAWaveFileThatQtLoads) {
  ensureApplication();
  for (const char* name : kProgramSounds) {
    SCOPED_TRACE(name);
    const Wave wave = programSound(name);
    ASSERT_EQ(wave.problem, "");
    const double seconds = static_cast<double>(wave.samples.size()) / wave.sampleRateHz;
    EXPECT_GE(seconds, 0.02) << "long enough to be heard";
    EXPECT_LE(seconds, 1.0) << "short feedback";
    int peak = 0;
    for (std::int16_t sample : wave.samples) peak = std::max(peak, std::abs(int(sample)));
    EXPECT_GT(peak, 4000) << "loud enough to be heard";
    EXPECT_LT(peak, 32767) << "not clipped";
    // A sound that starts or stops at full loudness clicks.
    EXPECT_LT(std::abs(int(wave.samples.front())), peak / 20);
    EXPECT_LT(std::abs(int(wave.samples.back())), peak / 20);

    // Qt's own decoder reads it (no audio output is needed for that).
    QSoundEffect effect;
    effect.setSource(
        QUrl::fromLocalFile(programFile(QLatin1String(kSoundsFolder) + QLatin1String(name))));
    QElapsedTimer waited;
    waited.start();
    while (effect.status() != QSoundEffect::Ready && effect.status() != QSoundEffect::Error &&
           waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(effect.status(), QSoundEffect::Ready)
        << "waited " << waited.elapsed() << " ms for Qt to load the sound";
  }
}

TEST(ProgramSoundsTest, ALongBlinkSoundsHigherAndACancelledBlinkLowerThanANormalOne) {
  const Wave normal = programSound(kBlinkNormalSound);
  const Wave longBlink = programSound(kBlinkLongSound);
  const Wave cancel = programSound(kBlinkCancelSound);
  for (const Wave* wave : {&normal, &longBlink, &cancel}) ASSERT_EQ(wave->problem, "");
  // Apart by more than a musical third, so the person tells them apart.
  EXPECT_GT(pitchHz(longBlink), pitchHz(normal) * 1.25);
  EXPECT_LT(pitchHz(cancel), pitchHz(normal) / 1.25);
}

}  // namespace
}  // namespace ravix
