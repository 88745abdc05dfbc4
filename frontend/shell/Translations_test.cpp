// The front end's translations: a translation of the person's locale found in the program's
// "lang" folder, or else in the program's folder, is installed and every tr() speaks it; "en", a
// locale without files and a file that is no translation leave the program in English. The
// translation files are made by the test (the compiled format's few parts one message needs).
#include "Translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace ravix {
namespace {

// The hash the compiled format files a message under: of its source text and comment.
quint32 messageHash(const QByteArray& sourceText) {
  quint32 h = 0;
  for (const char c : sourceText) {
    h = (h << 4) + static_cast<uchar>(c);
    const quint32 g = h & 0xf0000000;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h != 0 ? h : 1;
}

void append32(QByteArray& bytes, quint32 value) {
  char big[4];
  qToBigEndian(value, big);
  bytes.append(big, 4);
}

// A compiled translation file of one message.
QByteArray translationFile(const QByteArray& context, const QByteArray& sourceText,
                           const QString& translation) {
  QByteArray message;
  message.append(char(3));  // the translation, UTF-16 big endian
  append32(message, quint32(translation.size() * 2));
  for (const QChar c : translation) {
    char big[2];
    qToBigEndian(c.unicode(), big);
    message.append(big, 2);
  }
  message.append(char(6));  // the source text
  append32(message, quint32(sourceText.size()));
  message.append(sourceText);
  message.append(char(7));  // the context
  append32(message, quint32(context.size()));
  message.append(context);
  message.append(char(1));  // the end

  QByteArray hashes;
  append32(hashes, messageHash(sourceText));
  append32(hashes, 0);

  static const uchar kMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                   0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
  QByteArray file(reinterpret_cast<const char*>(kMagic), 16);
  file.append(char(0x42));  // the hashes
  append32(file, quint32(hashes.size()));
  file.append(hashes);
  file.append(char(0x69));  // the messages
  append32(file, quint32(message.size()));
  file.append(message);
  return file;
}

QString windowTitle() { return QCoreApplication::translate("window title", "Ravix"); }

void write(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(TranslationsTest, TheLocalesTranslationFoundBesideTheProgramIsInstalledAndSpoken) {
  const QByteArray german = translationFile("window title", "Ravix", QStringLiteral("Ravix (de)"));
  const struct {
    const char* name;
    const char* locale;
    const char* file;  // where ravix_de_DE.qm is, relative to the data folder
    QByteArray content;
    int installed;
    const char* title;
  } cases[] = {
      {"in lang", "de_DE", "program/lang/ravix_de_DE.qm", german, 1, "Ravix (de)"},
      {"in the program's folder", "de_DE", "program/ravix_de_DE.qm", german, 1, "Ravix (de)"},
      {"English asks for none", "en", "program/lang/ravix_en.qm", german, 0, "Ravix"},
      {"another locale's file", "fr_FR", "program/lang/ravix_de_DE.qm", german, 0, "Ravix"},
      {"no translation file", "de_DE", "program/lang/ravix_de_DE.qm", "not a translation", 0,
       "Ravix"},
      {"beside the working folder only", "de_DE", "ravix_de_DE.qm", german, 0, "Ravix"},
  };
  const QString workingFolder = QDir::currentPath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir data;
    const QString program = data.filePath(QStringLiteral("program"));
    const QString lang = data.filePath(QStringLiteral("program/lang"));
    ASSERT_TRUE(QDir().mkpath(lang));
    ASSERT_NO_FATAL_FAILURE(write(data.filePath(QString::fromLatin1(c.file)), c.content));
    QDir::setCurrent(data.path());
    {
      std::array<QTranslator, 4> translators;
      EXPECT_EQ(installTranslations(translators, QString::fromLatin1(c.locale), lang, program),
                c.installed);
      EXPECT_EQ(windowTitle(), QString::fromLatin1(c.title));
    }
    QDir::setCurrent(workingFolder);
    EXPECT_EQ(windowTitle(), QStringLiteral("Ravix")) << "a translator outlived its pass";
  }
}

}  // namespace
}  // namespace ravix

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
