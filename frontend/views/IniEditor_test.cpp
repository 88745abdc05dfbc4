// The INI editor on the current profile's file: a text opened and applied comes back byte for
// byte, a failed write leaves the old file whole and the editor open, the jump list and its jumps,
// Cancel and Restore Defaults write nothing, only the current profile's file is written, and the
// editor asks for clicks on the program's windows only while it is shown.
#include "IniEditor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include "Settings.h"
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <vector>

#include "EventLoopWaits.h"
#include "IniFileText.h"
#include "ProgramSettings.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "TestFiles.h"
#include "UserNotices.h"

namespace ravix {
namespace {

// Upper bound in milliseconds for the wait on the view's scrolling.
constexpr int kWaitMs = 5000;

// Warnings and critical messages go to one list, so the tests count every message told; ending the
// program is ignored.
class RecordedNotices : public UserNotices {
 public:
  void warning(const QString& text) override { warnings.push_back(text); }
  void critical(const QString& text) override { warnings.push_back(text); }
  void endProgram(RavixExitCode) override {}
  std::vector<QString> warnings;
};

class IniEditorTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    // The profile's file at set-up; a later switch of profile does not change this name.
    file_ = Settings().fileName();
    editor_ = std::make_unique<IniEditor>(notices_);
  }
  void TearDown() override {
    editor_.reset();
    SettingsTestFolder::TearDown();
  }

  // Shows the editor on `bytes` as the profile's file.
  void openOn(const QByteArray& bytes) {
    // Written before the show, since each show that is not spontaneous reads the file.
    ASSERT_TRUE(writeTestFile(file_, bytes));
    editor_->show();
    ASSERT_TRUE(editor_->isVisible());
  }

  RecordedNotices notices_;
  std::unique_ptr<IniEditor> editor_;
  QString file_;
};

TEST_F(IniEditorTest, ATextOpenedAndAppliedComesBackByteForByte) {
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"non-ASCII letters",
       "[Allgemein]\nname=J\xC3\xB6rg \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC\n"
       "[Toolbar]\ncolor=#FF00FF ; Gr\xC3\xBC\xC3\x9F"
       "e\n"},
      {"a no-break space and a tab",
       "[A]\nk=a\xC2\xA0"
       "b\tc\n"},
      {"CR LF line ends", "[A]\r\nk=\xC3\xA4\r\n\r\n[B]\r\nj=1\r\n"},
      {"a byte-order mark and no last line end", "\xEF\xBB\xBF[A]\nk=1"},
  };
  // Apply closed the editor, so each case's show reads the new bytes.
  for (const auto& c : cases) {
    openOn(c.bytes);
    // A new spy per case, so each Apply must emit exactly once.
    QSignalSpy applied(editor_.get(), &IniEditor::doReadSettings);
    editor_->applyButton()->click();
    // Flushed before the bytes are read.
    ASSERT_TRUE(SettingsStore::instance().flush());
    // Byte for byte, including the byte-order mark, CR LF line ends and a missing last line end.
    EXPECT_EQ(testFileBytes(file_), c.bytes) << c.what;
    EXPECT_EQ(applied.count(), 1) << c.what << ": the settings were not read again";
    EXPECT_FALSE(editor_->isVisible()) << c.what;
    // The list is shared by all cases, so no case may have told anything.
    EXPECT_TRUE(notices_.warnings.empty()) << c.what;
  }
}

TEST_F(IniEditorTest, AnEditIsWrittenAsUtf8) {
  openOn("[A]\nk=1\n");
  editor_->textEdit()->setPlainText(QString::fromUtf16(u"[A]\nk=Zoë\n"));
  editor_->applyButton()->click();
  ASSERT_TRUE(SettingsStore::instance().flush());
  // "ë" is written as its two UTF-8 bytes C3 AB.
  EXPECT_EQ(testFileBytes(file_), "[A]\nk=Zo\xC3\xAB\n");
  // Read back through Settings, the value is the same text.
  EXPECT_EQ(Settings().value(QStringLiteral("A/k")).toString(), QString::fromUtf16(u"Zoë"));
}

TEST_F(IniEditorTest, AFailedWriteLeavesTheOldFileWholeAndTheEditorOpenWithItsText) {
  const QByteArray old = "[General]\nkeep=\xC3\xA4\n";
  openOn(old);
  const QString edited = QStringLiteral("[General]\nkeep=changed\n");
  editor_->textEdit()->setPlainText(edited);
  // The profile's folder moved aside and a file put in its place: the file cannot be written.
  const QString folder = QFileInfo(file_).absolutePath();
  ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
  ASSERT_TRUE(writeTestFile(folder, "not a folder"));
  QSignalSpy applied(editor_.get(), &IniEditor::doReadSettings);
  editor_->applyButton()->click();
  // The old file, now inside the renamed folder, keeps its bytes.
  EXPECT_EQ(testFileBytes(folder + QStringLiteral(".moved/Ravix.ini")), old)
      << "the old file was changed";
  EXPECT_TRUE(editor_->isVisible()) << "the editor closed on a failed write";
  EXPECT_EQ(editor_->textEdit()->toPlainText(), edited) << "the person's text was lost";
  EXPECT_EQ(applied.count(), 0) << "the settings were read again after a failed write";
  ASSERT_EQ(notices_.warnings.size(), 1u) << "the person was not told";
  EXPECT_TRUE(notices_.warnings[0].contains(QStringLiteral("Cannot write file")));
  // The message names the file in its HTML-escaped form.
  EXPECT_TRUE(notices_.warnings[0].contains(file_.toHtmlEscaped()));

  // Once the way is clear, Apply writes the text.
  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".moved"), folder));
  editor_->applyButton()->click();
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_EQ(testFileBytes(file_), edited.toUtf8());
  EXPECT_FALSE(editor_->isVisible());
}

TEST_F(IniEditorTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  // A file larger than the editor opens.
  const QByteArray large = "[A]\nk=" + QByteArray(kMaxIniFileBytes, 'x') + "\n";
  ASSERT_TRUE(writeTestFile(file_, large));
  editor_->show();
  // The unreadable file shows as an empty text.
  EXPECT_TRUE(editor_->textEdit()->toPlainText().isEmpty());
  editor_->textEdit()->setPlainText(QStringLiteral("[A]\nk=1\n"));
  editor_->applyButton()->click();
  ASSERT_TRUE(SettingsStore::instance().flush());
  // Apply refused, so the large file is still there as it was.
  EXPECT_EQ(testFileBytes(file_), large);
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(notices_.warnings.size(), 1u);
}

TEST_F(IniEditorTest, EachShowReadsTheCurrentProfileAndAMissingFileIsAnEmptyText) {
  openOn("[A]\nfirst=1\n");
  // Closed and then shown, so the second show reads the file of the new profile.
  editor_->close();
  pointSettingsAtProfile(QStringLiteral("Other"));
  editor_->show();
  // The name follows the profile current at the show.
  EXPECT_EQ(editor_->fileName(), profileSettingsFile(QStringLiteral("Other")));
  EXPECT_TRUE(editor_->textEdit()->toPlainText().isEmpty())
      << "the other profile's text was kept for a profile without a file";
  editor_->textEdit()->setPlainText(QStringLiteral("[B]\nsecond=2\n"));
  editor_->applyButton()->click();
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_EQ(testFileBytes(profileSettingsFile(QStringLiteral("Other"))), "[B]\nsecond=2\n");
  // The first profile's file is untouched by the write to the other profile.
  EXPECT_EQ(testFileBytes(file_), "[A]\nfirst=1\n");
}

TEST_F(IniEditorTest, ApplyWritesOnlyTheFileOfTheProfileStillCurrent) {
  openOn("[A]\nk=1\n");
  editor_->textEdit()->setPlainText(QStringLiteral("[A]\nk=2\n"));
  // The profile changes while the editor shows the first profile's file.
  pointSettingsAtProfile(QStringLiteral("Other"));
  editor_->applyButton()->click();
  EXPECT_EQ(testFileBytes(file_), "[A]\nk=1\n");
  // The other profile's file is not made either.
  EXPECT_FALSE(QFile::exists(profileSettingsFile(QStringLiteral("Other"))));
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(notices_.warnings.size(), 1u);
}

TEST_F(IniEditorTest, TheProfileLabelNamesTheCurrentProfile) {
  openOn("[A]\n");
  EXPECT_EQ(editor_->profileLabel()->text(), currentProfileName());
}

TEST_F(IniEditorTest, CancelAndRestoreDefaultsCloseWithoutWriting) {
  const QByteArray old = "[A]\nk=1\n";
  // Cancel in the first round, Restore Defaults in the second.
  for (const bool restore : {false, true}) {
    openOn(old);
    editor_->textEdit()->setPlainText(QStringLiteral("[A]\nk=edited\n"));
    QSignalSpy applied(editor_.get(), &IniEditor::doReadSettings);
    QSignalSpy restored(editor_.get(), &IniEditor::doRestoreDefaults);
    (restore ? editor_->restoreDefaultsButton() : editor_->cancelButton())->click();
    EXPECT_EQ(testFileBytes(file_), old) << (restore ? "Restore Defaults" : "Cancel");
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(restored.count(), restore ? 1 : 0);
    // The next show reads the file again.
    editor_->show();
    // The edited text is gone; the file's text is read again.
    EXPECT_EQ(editor_->textEdit()->toPlainText(), QString::fromUtf8(old));
    editor_->close();
  }
}

TEST_F(IniEditorTest, TheJumpListListsTheGroupsAndJumpsToEachHeader) {
  // The third line holds a bracketed name after other text; it is listed like a header.
  QByteArray text = "; Ravix settings\n;\n; [not a group at line start] counts\n[General]\n";
  for (int i = 0; i < 80; ++i)
    text += "key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
  text += "[Toolbar]\nx=1\n[General]\n";
  for (int i = 0; i < 80; ++i) text += "more" + QByteArray::number(i) + "=1\n";
  openOn(text);
  QComboBox& groups = *editor_->groupList();
  QStringList listed;
  for (int i = 0; i < groups.count(); ++i) listed << groups.itemText(i);
  EXPECT_EQ(listed,
            (QStringList{QStringLiteral("not a group at line start"), QStringLiteral("General"),
                         QStringLiteral("Toolbar"), QStringLiteral("General")}));

  const auto headerLine = [&] { return editor_->textEdit()->textCursor().blockNumber(); };
  // The cursor's line sits within two line heights of the view's top.
  const auto headerAtTop = [&] {
    return editor_->textEdit()->cursorRect().top() <
           editor_->textEdit()->fontMetrics().height() * 2;
  };
  EXPECT_EQ(headerLine(), 2) << "opening does not stand at the first entry";

  groups.setCurrentIndex(2);
  EXPECT_EQ(headerLine(), 84) << "the jump to Toolbar";
  // The scroll may finish only after events run, so the test waits for it.
  EXPECT_TRUE(processEventsUntil(headerAtTop, kWaitMs))
      << "the Toolbar header never reached the top";
  // A repeated name is its own entry: it jumps to the first header of that name.
  groups.setCurrentIndex(3);
  EXPECT_EQ(headerLine(), 3);

  // The search ignores letter case; a group that is not there leaves the cursor.
  editor_->handleJumpToGroup(QStringLiteral("TOOLBAR"));
  EXPECT_EQ(headerLine(), 84);
  editor_->handleJumpToGroup(QStringLiteral("Gone"));
  EXPECT_EQ(headerLine(), 84);
}

TEST_F(IniEditorTest, ClicksOnTheProgramAreAskedForOnlyWhileTheEditorIsShown) {
  QSignalSpy clicks(editor_.get(), &IniEditor::allowClicksOnProcess);
  openOn("[A]\n");
  editor_->hide();
  editor_->show();
  editor_->cancelButton()->click();
  std::vector<bool> said;
  for (const QList<QVariant>& call : clicks) said.push_back(call.at(0).toBool());
  // Show gives true, hide false, the second show true, and Cancel's close false.
  EXPECT_EQ(said, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace ravix
