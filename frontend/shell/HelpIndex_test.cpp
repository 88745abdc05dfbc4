// Finding and opening the help pages' start page: the language's page, the help folder's own
// in its place, and nothing outside the help folder.
#include "HelpIndex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace ravix {
namespace {

void writeFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("<html></html>");
}

TEST(HelpIndexTest, TheLanguagesPageIsOpenedElseTheHelpFoldersOwn) {
  QTemporaryDir root;
  const QString help = root.filePath(QStringLiteral("doc"));
  ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("/de")));
  ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("/fr")));
  writeFile(help + QStringLiteral("/index.html"));
  writeFile(help + QStringLiteral("/de/index.html"));
  writeFile(root.filePath(QStringLiteral("index.html")));  // beside the help folder: never opened

  const struct {
    const char* language;
    QString opened;
  } cases[] = {
      {"de", help + QStringLiteral("/de/index.html")},
      {"fr", help + QStringLiteral("/index.html")},  // a language folder without the page
      {"", help + QStringLiteral("/index.html")},
      {"it", help + QStringLiteral("/index.html")},  // no folder for the language
  };
  for (const auto& c : cases) {
    std::vector<QUrl> opened;
    EXPECT_TRUE(openHelpIndex(help, QString::fromLatin1(c.language), [&](const QUrl& url) {
      opened.push_back(url);
      return true;
    })) << c.language;
    ASSERT_EQ(opened.size(), 1u) << c.language;
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(c.opened)) << c.language;
  }

  // Without the help folder's own page, a language without one finds nothing, and the page
  // beside the help folder is not taken in its place.
  ASSERT_TRUE(QFile::remove(help + QStringLiteral("/index.html")));
  for (const char* language : {"fr", ""}) {
    int opens = 0;
    EXPECT_FALSE(openHelpIndex(help, QString::fromLatin1(language), [&](const QUrl&) {
      ++opens;
      return true;
    }));
    EXPECT_EQ(opens, 0) << '"' << language << '"';
  }
  // A folder named index.html is no page.
  ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("/index.html")));
  EXPECT_FALSE(findHelpIndex(help, QString()).has_value());
}

TEST(HelpIndexTest, APageTheDesktopCannotOpenIsAFailure) {
  QTemporaryDir help;
  writeFile(help.filePath(QStringLiteral("index.html")));
  EXPECT_FALSE(openHelpIndex(help.path(), QString(), [](const QUrl&) { return false; }));
}

}  // namespace
}  // namespace ravix
