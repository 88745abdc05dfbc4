// Dialog translation: caption and control texts from the selected language, the default
// language's texts marked "(eng)", and the control modes.
#include "TranslateDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace vistrel {
namespace {

class TranslateDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The offscreen platform must be chosen before the QApplication exists, so the tests run
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vistrel_translate_dialog_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  // Each test gets a fresh dialog whose controls all read "template", so any text the translation
  // sets can be seen.
  TranslateDialogTest() {
    dialog_.setWindowTitle("Exit?");
    for (const char* name : {"IDOK", "IDCANCEL"}) {
      auto* button = new QPushButton("template", &dialog_);
      button->setObjectName(name);
    }
    auto* label = new QLabel("template", &dialog_);
    label->setObjectName("IDC_txtExit");
    auto* group = new QGroupBox("template", &dialog_);
    group->setObjectName("IDC_grpChoice");
  }

  // A failed ASSERT inside this helper ends only the helper, not the test that called it.
  static void Load(LanguageTree& tree, const std::string& text) {
    std::string problem;
    ASSERT_TRUE(tree.Parse(text, problem)) << problem;
  }
  // Reads a group box's title and any other control's text property, the same way SetControlText
  // sets them.
  QString Text(const char* name) const {
    QWidget* control = dialog_.findChild<QWidget*>(name);
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    return control->property("text").toString();
  }

  static inline std::unique_ptr<QApplication> application_;
  // IDC_notInThisDialog names no control in the dialog, so it tests the skip.
  const ControlNameMap controlNames_ = {{1, "IDOK"},
                                        {2, "IDCANCEL"},
                                        {1610, "IDC_txtExit"},
                                        {1611, "IDC_grpChoice"},
                                        {1612, "IDC_notInThisDialog"}};
  QDialog dialog_;
  Languages languages_;
};

TEST_F(TranslateDialogTest, MissingTextsComeFromTheDefaultLanguageMarkedEng) {
  Load(languages_.selected,
       "<L NAME=\"Vistrel\" VERSION=\"6.01\"><S ID=\"IDD_Exit\">"
       "<T ID=\"Vistrel\" TEXT=\"Beenden?\"/><T ID=\"IDOK\" TEXT=\"Ja\"/>"
       "<T ID=\"IDC_grpChoice\" TEXT=\"Wahl &amp; Qual\"/><T ID=\"IDCANCEL\" TEXT=\"\"/>"
       "</S></L>");
  Load(languages_.defaultLanguage,
       "<L NAME=\"Vistrel\" VERSION=\"6.01\"><S ID=\"IDD_Exit\">"
       "<T ID=\"Vistrel\" TEXT=\"Exit?\"/><T ID=\"IDOK\" TEXT=\"Yes\"/>"
       "<T ID=\"IDCANCEL\" TEXT=\"No\"/>"
       "<T ID=\"IDC_txtExit\" TEXT=\"Would you like to exit Vistrel?\"/></S></L>");
  TranslateDialog(controlNames_, "IDD_Exit", &dialog_, languages_);
  EXPECT_EQ(dialog_.windowTitle(), "Beenden?");
  EXPECT_EQ(Text("IDOK"), "Ja");
  // The selected language's text for IDCANCEL is empty, so the default language's "No" is used,
  // followed by "(eng)".
  EXPECT_EQ(Text("IDCANCEL"), "No(eng)");
  EXPECT_EQ(Text("IDC_txtExit"), "Would you like to exit Vistrel?(eng)");
  // The parser turns &amp; into &.
  EXPECT_EQ(Text("IDC_grpChoice"), "Wahl & Qual");
}

TEST_F(TranslateDialogTest, AMissingCaptionIsEmptyAndNoLanguageGivesJustEng) {
  Load(languages_.selected,
       "<L NAME=\"Vistrel\" VERSION=\"6.01\"><S ID=\"IDD_Exit\"><T ID=\"IDOK\" TEXT=\"Ja\"/>"
       "</S></L>");
  TranslateDialog(controlNames_, "IDD_Exit", &dialog_, languages_);
  // The selected language has no caption, so the title becomes empty even though the previous
  // title was "Exit?".
  EXPECT_EQ(dialog_.windowTitle(), "");
  EXPECT_EQ(Text("IDOK"), "Ja");
  EXPECT_EQ(Text("IDCANCEL"), "(eng)");

  Languages none;  // start-up ran hidden without a language
  // Neither language has any text, so every control present gets just "(eng)".
  TranslateDialog(controlNames_, "IDD_Exit", &dialog_, none);
  for (const char* name : {"IDOK", "IDCANCEL", "IDC_txtExit", "IDC_grpChoice"}) {
    EXPECT_EQ(Text(name), "(eng)") << name;
  }
}

TEST_F(TranslateDialogTest, ControlModesShowDisableOrHide) {
  struct Case {
    std::int32_t mode;
    bool hidden;
    bool enabled;
  };
  auto* button = dialog_.findChild<QPushButton*>("IDOK");
  // The second 2 hides the button again after 0 showed it. The unknown mode 5 shows it enabled.
  // After a hide, the enabled state from the previous case is left as it was.
  for (const Case c : {Case{2, true, true}, Case{1, false, false}, Case{0, false, true},
                       Case{2, true, true}, Case{5, false, true}}) {
    SetControlMode(c.mode, button);
    EXPECT_EQ(button->isHidden(), c.hidden) << c.mode;
    if (!c.hidden) {
      EXPECT_EQ(button->isEnabled(), c.enabled) << c.mode;
    }
  }
  // A null control must be ignored without crashing.
  SetControlMode(2, nullptr);
}

}  // namespace
}  // namespace vistrel
