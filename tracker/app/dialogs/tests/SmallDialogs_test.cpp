// The small dialogs: the language selection (its list, preselection, results and the empty
// case), the exit confirmation and the error dialog with their result codes, and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "CAbout.h"
#include "CError2.h"
#include "CExit.h"
#include "CLanguageSelect.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::TempDataFolder;
using test::WriteFileBytes;

// Builds a minimal language file; e.g. LanguageFile("6.01") gives <Language NAME="Vistrel"
// VERSION="6.01"></Language>, with sections inserted before the closing tag.
std::string LanguageFile(const char* version, const std::string& sections = "") {
  return std::string("<Language NAME=\"Vistrel\" VERSION=\"") + version + "\">" + sections +
         "</Language>";
}

class SmallDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The offscreen platform lets widgets be created without a display; one QApplication serves
    // every test of the suite and must exist before any dialog.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vistrel_small_dialogs_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  // Returns the combo entries in display order, which lets tests compare both content and sort
  // order.
  static QStringList Entries(const CLanguageSelect& dialog) {
    const auto* list = dialog.findChild<QComboBox*>("IDC_cmbLanguage");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
  }
  template <class Widget>
  static Widget* Control(const QWidget& dialog, const char* name) {
    // Controls are found by the object names the dialogs set; a missing control is reported with
    // its name as a non-fatal failure.
    auto* control = dialog.findChild<Widget*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  static inline std::unique_ptr<QApplication> application_;
  // gtest builds the fixture anew for each test, so every test starts with its own folder.
  TempDataFolder folder_;
};

TEST_F(SmallDialogsTest, TheLanguageListShowsUsableFilesSortedWithEnglishPreselected) {
  WriteFileBytes(folder_ / "zulu_v6.vstl", LanguageFile("6.01"));
  WriteFileBytes(folder_ / "english_v6.vstl", LanguageFile("6.01"));
  WriteFileBytes(folder_ / "Deutsch_v6.vstl", LanguageFile("6.01"));
  // This file and the next two must not be listed: one has another version, one has an unclosed
  // tag, and one has a wrong extension.
  WriteFileBytes(folder_ / "Alt_v6.vstl", LanguageFile("6.0"));  // another version
  WriteFileBytes(folder_ / "Broken_v6.vstl", "<Language NAME=\"Vistrel\" VERSION=\"6.01\">");
  WriteFileBytes(folder_ / "notes_v6.txt", LanguageFile("6.01"));

  CLanguageSelect dialog(folder_.path());
  // The list is sorted case-insensitively, so "Deutsch" comes before "english" even though 'D' and
  // 'e' differ in case.
  EXPECT_EQ(Entries(dialog), (QStringList{"Deutsch", "english", "zulu"}));
  auto* list = Control<QComboBox>(dialog, "IDC_cmbLanguage");
  EXPECT_EQ(list->currentText(), "english");

  list->setCurrentText("Deutsch");
  // click() runs OnOk synchronously, so the result is set without exec().
  Control<QPushButton>(dialog, "IDOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.selectedLanguagePath(), folder_ / "Deutsch_v6.vstl");
  // The default path stays the english file even though another language was chosen.
  EXPECT_EQ(dialog.defaultLanguagePath(), folder_ / "english_v6.vstl");
}

TEST_F(SmallDialogsTest, AFileWithoutUnderscoreIsNamedByItsWholeName) {
  WriteFileBytes(folder_ / "english.vstl", LanguageFile("6.01"));
  WriteFileBytes(folder_ / "_x_v6.vstl", LanguageFile("6.01"));  // a leading "_" is kept
  CLanguageSelect dialog(folder_.path());
  // "_x_v6" sorts first because '_' is below 'e' in byte order.
  EXPECT_EQ(Entries(dialog), (QStringList{"_x_v6", "english"}));
  // No selection is made here, so OK takes the preselected english entry.
  Control<QPushButton>(dialog, "IDOK")->click();
  EXPECT_EQ(dialog.selectedLanguagePath(), folder_ / "english.vstl");
  EXPECT_EQ(dialog.defaultLanguagePath(), folder_ / "english.vstl");
}

TEST_F(SmallDialogsTest, WithoutAUsableLanguageOnlyExitEndsTheSelection) {
  WriteFileBytes(folder_ / "Alt_v6.vstl", LanguageFile("6.0"));
  CLanguageSelect dialog(folder_.path());
  EXPECT_TRUE(Entries(dialog).isEmpty());
  auto* ok = Control<QPushButton>(dialog, "IDOK");
  EXPECT_FALSE(ok->isEnabled());
  Control<QPushButton>(dialog, "IDCANCEL")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.selectedLanguagePath().empty());

  // A folder that does not exist gives an empty list rather than an exception.
  CLanguageSelect missingFolder(folder_ / "no such folder");
  EXPECT_TRUE(Entries(missingFolder).isEmpty());
}

TEST_F(SmallDialogsTest, TheExitConfirmationAndTheErrorDialogEndWithTheirCodes) {
  Languages languages;
  std::string problem;
  // The selected language gives the title and the Yes text; the default language below supplies
  // only IDCANCEL, which shows with "(eng)" appended, as checked further down.
  ASSERT_TRUE(languages.selected.Parse(
      LanguageFile("6.01",
                   "<Section ID=\"IDD_Exit\"><String ID=\"Vistrel\" TEXT=\"Beenden?\"/>"
                   "<String ID=\"IDOK\" TEXT=\"Ja\"/></Section>"),
      problem))
      << problem;
  ASSERT_TRUE(languages.defaultLanguage.Parse(
      LanguageFile("6.01",
                   "<Section ID=\"IDD_Exit\"><String ID=\"IDCANCEL\" TEXT=\"No\"/>"
                   "</Section>"),
      problem))
      << problem;

  struct Case {
    const char* button;  // null: Escape or the close box
    int result;
  };
  // Each case builds a fresh dialog, because a dialog that has finished keeps its result.
  for (const Case c : {Case{"IDOK", CExit::kResultYes}, Case{"IDCANCEL", CExit::kResultNo},
                       Case{nullptr, CExit::kResultNo}}) {
    CExit dialog(nullptr, languages);
    EXPECT_EQ(dialog.windowTitle(), "Beenden?");
    EXPECT_EQ(Control<QPushButton>(dialog, "IDOK")->text(), "Ja");
    EXPECT_EQ(Control<QPushButton>(dialog, "IDCANCEL")->text(), "No(eng)");
    if (c.button != nullptr) {
      Control<QPushButton>(dialog, c.button)->click();
    } else {
      // Calling reject() directly stands for Escape or the close box.
      dialog.reject();
    }
    EXPECT_EQ(dialog.result(), c.result) << (c.button ? c.button : "close");
  }

  CError2 error("SondrelAPI.dll - Wrong Version Number", nullptr, languages);
  EXPECT_EQ(Control<QLabel>(error, "IDC_txtMessage")->text(),
            "SondrelAPI.dll - Wrong Version Number");
  Control<QPushButton>(error, "IDC_Exit")->click();
  EXPECT_EQ(error.result(), CError2::kResultOk);
}

TEST_F(SmallDialogsTest, TheAboutBoxShowsTheVersionAndTheCamerasSerialNumber) {
  // The decimal text is expected only while the device library is not bound in the test process,
  // because a bound library would supply the device's own serial text.
  CAbout about(13100001);
  EXPECT_EQ(Control<QLabel>(about, "IDC_SerialNumber")->text(), "13100001");
  const QString version = Control<QLabel>(about, "IDC_txtVersion")->text();
  EXPECT_TRUE(version.startsWith("Vistrel 6.1\n")) << version.toStdString();
  EXPECT_TRUE(version.contains(QChar(0xA9))) << version.toStdString();
}

}  // namespace
}  // namespace vistrel
