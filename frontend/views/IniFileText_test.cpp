// The INI editor's file as bytes: what it reads comes back byte for byte when written, a write
// that cannot finish leaves the old file whole, and the paths a reader must refuse are refused
// without waiting on them.
#include "IniFileText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>

#include "HostileFiles.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

// Returns the marker text "<unreadable>" when the file cannot be opened, so a comparison with the
// expected bytes fails and shows that marker instead of matching an empty file.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

// True only when the file opens and every byte is written; a short write counts as failure, and
// the && keeps a failed open from being written to.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each case goes bytes, then decoded text and crlf, then encoded bytes, and must end with the
// bytes it started with. For example, "[A]\r\nk=\xC3\xA4\r\n" decodes to "[A]\nk=ä\n" with crlf
// true, and encoding with crlf turns each "\n" back into "\r\n". The byte-order mark stays in the
// text as U+FEFF, so it is encoded again as EF BB BF.
TEST(IniFileTextTest, TextReadFromBytesEncodesBackToTheSameBytes) {
  const struct {
    const char* what;
    QByteArray bytes;
    const char16_t* text;
    bool crlf;
  } cases[] = {
      {"plain ASCII", "[General]\nname=x\n", u"[General]\nname=x\n", false},
      {"non-ASCII letters",
       "[Gr\xC3\xBC\xC3\x9F"
       "e]\nname=J\xC3\xB6rg \xE2\x82\xAC\n",
       u"[Grüße]\nname=Jörg €\n", false},
      {"a no-break space and a character beyond the BMP",
       "k=a\xC2\xA0"
       "b\xF0\x9F\x91\x81\n",
       u"k=a\u00A0b\U0001F441\n", false},
      {"a byte-order mark", "\xEF\xBB\xBFk=1\n", u"\uFEFFk=1\n", false},
      {"CR LF line ends", "[A]\r\nk=\xC3\xA4\r\n", u"[A]\nk=ä\n", true},
      {"no line end at the end", "k=1", u"k=1", false},
      {"an empty file", "", u"", false},
  };
  for (const auto& c : cases) {
    const IniFileText read = decodeIniText(c.bytes);
    EXPECT_EQ(read.state, IniFileText::State::Read) << c.what;
    EXPECT_EQ(read.text, QStringView(c.text).toString()) << c.what;
    EXPECT_EQ(read.crlf, c.crlf) << c.what;
    EXPECT_EQ(encodeIniText(read.text, read.crlf), c.bytes) << c.what;
  }
}

// Bytes F6 and 80 are not UTF-8, so only the first line is read as Windows-1252 and becomes "Jörg
// €". The second line's C3 B6 is valid UTF-8 and stays "Köln". No replacement character means no
// byte was dropped.
TEST(IniFileTextTest, ALineThatIsNotUtf8IsReadAsWindows1252AndTheOthersStay) {
  const IniFileText read = decodeIniText("name=J\xF6rg \x80\ncity=K\xC3\xB6ln\n");
  EXPECT_EQ(read.text, QString::fromUtf16(u"name=Jörg €\ncity=Köln\n"));
  EXPECT_FALSE(read.text.contains(QChar::ReplacementCharacter));
}

// Each test gets a fresh temporary folder holding Profile/Morvane/Ravix.ini with kOld in it.
// QTemporaryDir removes the folder when the fixture is destroyed.
class IniFileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    profile_ = folder_.filePath(QStringLiteral("Profile/Morvane"));
    ASSERT_TRUE(QDir().mkpath(profile_));
    file_ = profile_ + QStringLiteral("/Ravix.ini");
    ASSERT_TRUE(writeFile(file_, kOld));
  }

  static inline const QByteArray kOld = "[General]\nold=\xC3\xA4\n";
  QTemporaryDir folder_;
  QString profile_;
  QString file_;
};

// writeIniFile only hands the bytes to the settings store, so flush() must succeed before the disk
// is read. The listing includes System entries, so any extra file left beside Ravix.ini would show
// up.
TEST_F(IniFileWriteTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
  QString error;
  const QByteArray text = "[General]\nnew=\xE2\x82\xAC\n";
  ASSERT_TRUE(writeIniFile(file_, text, error)) << error.toStdString();
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_EQ(contentsOf(file_), text);
  EXPECT_EQ(QDir(profile_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            QStringList{QStringLiteral("Ravix.ini")})
      << "something was left beside the file";
}

// New/Morvane does not exist yet; writeIniFile's mkpath makes both folders before the store writes
// the file.
TEST_F(IniFileWriteTest, AWriteMakesTheFileOfANewProfile) {
  const QString fresh = folder_.filePath(QStringLiteral("New/Morvane/Ravix.ini"));
  QString error;
  ASSERT_TRUE(writeIniFile(fresh, "k=1\n", error)) << error.toStdString();
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_EQ(contentsOf(fresh), "k=1\n");
}

// With a regular file where the profile folder was, mkpath fails, so writeIniFile returns false
// before anything reaches the settings store. Neither the file in the folder's place nor the moved
// Ravix.ini may change.
TEST_F(IniFileWriteTest, AWriteIntoAFolderThatIsAFileFailsAndChangesNothing) {
  // The profile's folder moved aside and a file put in its place.
  const QString moved = folder_.filePath(QStringLiteral("moved"));
  ASSERT_TRUE(QDir().rename(profile_, moved));
  ASSERT_TRUE(writeFile(profile_, "not a folder"));
  QString error;
  EXPECT_FALSE(writeIniFile(file_, "[General]\nnew=1\n", error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(contentsOf(profile_), "not a folder");
  EXPECT_EQ(contentsOf(moved + QStringLiteral("/Ravix.ini")), kOld);
}

TEST_F(IniFileWriteTest, ReadingRefusesWhatIsNotARegularFileWithoutWaitingOnIt) {
  // The size passed is one byte over kMaxIniFileBytes. Each read must return within 5 seconds, so
  // a path that would block fails the test instead of hanging it.
  const auto hostile =
      platform::testing::MakeHostilePaths(folder_.path().toStdString(), "Ravix", ".ini",
                                          static_cast<std::uint64_t>(kMaxIniFileBytes) + 1);
  for (const auto& path : hostile) {
    IniFileText read;
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] { read = readIniFile(QString::fromStdString(path.path.string())); },
        std::chrono::seconds(5), std::string("reading ") + path.what));
    // A dangling link and a file used as a folder are expected as Missing, the default IniFileText
    // with no error. Every other kind must be Failed and say why.
    const bool missing = path.kind == platform::testing::HostileKind::DanglingLink ||
                         path.kind == platform::testing::HostileKind::FileAsFolder;
    EXPECT_EQ(read.state, missing ? IniFileText::State::Missing : IniFileText::State::Failed)
        << path.what;
    EXPECT_TRUE(read.text.isEmpty()) << path.what;
    if (!missing) {
      EXPECT_FALSE(read.error.isEmpty()) << path.what;
    }
  }
}

}  // namespace
}  // namespace ravix
