// The video hardware configuration dialog as a real window: what each choice enables, shows and
// computes, what "Done" stores and "Cancel" does not, the optics the device library reports,
// and the dialog growing while "Other (cm)" shows.
#include "CConfigVS.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "LanguageTree.h"

namespace vistrel {
namespace {

class CConfigVSTest : public ::testing::Test {
 protected:
  // One QApplication serves the whole suite. argc and argv are static because Qt needs them to
  // stay valid for as long as the application lives.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_config_vs_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  // Released after the last test, once every dialog has been destroyed.
  static void TearDownTestSuite() { application_.reset(); }

  CConfigVSTest() {
    // The English file is loaded as both the selected and the default language, so every text
    // resolves in English unless a test parses another section.
    const auto file = LanguageFolder() / "english_v6.vstl";
    EXPECT_TRUE(LoadLanguageFile(languages_.selected, file)) << file;
    EXPECT_TRUE(LoadLanguageFile(languages_.defaultLanguage, file)) << file;
    setup_.table = MakeDeviceTypeTable();
  }

  // The dialog over the setup, shown on the screen.
  std::unique_ptr<CConfigVS> Open() {
    // The dialog gets a copy of setup_, so changes made after Open do not reach an already open
    // dialog.
    auto dialog = std::make_unique<CConfigVS>(setup_, nullptr, languages_);
    dialog->show();
    // Waiting for exposure makes sizes and visibility those of a mapped window rather than an
    // unshown widget.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }

  template <class T>
  static T* Control(const CConfigVS& dialog, const char* name) {
    // Controls are found by their resource name, and a missing one fails the test with that name.
    T* control = dialog.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  static QString Shown(const CConfigVS& dialog, const char* name) {
    return Control<QLineEdit>(dialog, name)->text();
  }
  static void Choose(const CConfigVS& dialog, const char* list, const QString& text) {
    QComboBox* box = Control<QComboBox>(dialog, list);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << list << " has no " << text.toStdString();
    // Setting the index emits currentIndexChanged, so the dialog recomputes before Choose returns
    // and checks can follow at once.
    box->setCurrentIndex(index);
  }
  static void Type(const CConfigVS& dialog, const char* field, const char* text) {
    QLineEdit* edit = Control<QLineEdit>(dialog, field);
    // setText emits no textEdited, so the signal that a user's typing would send is emitted by
    // hand.
    edit->setText(text);
    emit edit->textEdited(text);
  }
  void Detect(int row) { setup_.table[row].detected = true; }

  static inline std::unique_ptr<QApplication> application_;
  Languages languages_;
  VideoHardwareSetup setup_;
};

TEST_F(CConfigVSTest, ALoneDetectedCameraIsChosenAndItsFieldOfViewShown) {
  struct Case {
    const char* name;
    int row;
    std::int32_t binning;
    const char* lens;
    const char* distance;
    const char* fovX;
    const char* fovY;
    const char* densityX;
    const char* densityY;
  };
  // With the same field of view, Sumix at binning 0 shows twice the density it shows at binning 2.
  const Case cases[] = {
      {"FlyCapture 640 x 480", kRowDragonfly2Vga, 1, "16 mm", "50-60 cm", "8.2", "6.2", "77.6",
       "77.6"},
      {"Sumix, binning 2", kRowSumix, 2, "25 mm", "60-70 cm", "14.8", "11.1", "87.4", "87.4"},
      {"Sumix, binning 0", kRowSumix, 0, "25 mm", "60-70 cm", "14.8", "11.1", "174.8", "174.8"},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, so only the case's row is detected and it becomes the lone
    // choice.
    setup_.table = MakeDeviceTypeTable();
    Detect(c.row);
    setup_.binning = c.binning;
    auto dialog = Open();
    EXPECT_EQ(Control<QComboBox>(*dialog, "IDC_lstHardware")->currentText().toStdString(),
              setup_.table[c.row].description)
        << c.name;
    EXPECT_EQ(Control<QComboBox>(*dialog, "IDC_lstLens")->currentText(), "16 mm") << c.name;
    EXPECT_EQ(Control<QComboBox>(*dialog, "IDC_lstDistance")->currentText(), "50-60 cm");
    // The defaults checked above are replaced by the case's lens and distance before the results
    // are read.
    Choose(*dialog, "IDC_lstLens", c.lens);
    Choose(*dialog, "IDC_lstDistance", c.distance);
    EXPECT_EQ(Shown(*dialog, "IDC_txtComputedFovX"), c.fovX) << c.name;
    EXPECT_EQ(Shown(*dialog, "IDC_txtComputedFovY"), c.fovY) << c.name;
    EXPECT_EQ(Shown(*dialog, "IDC_txtDensityX"), c.densityX) << c.name;
    EXPECT_EQ(Shown(*dialog, "IDC_txtDensityY"), c.densityY) << c.name;
    EXPECT_TRUE(Control<QPushButton>(*dialog, "IDC_cmdDone")->isEnabled()) << c.name;
  }
}

TEST_F(CConfigVSTest, WhatEachChoiceEnables) {
  Detect(kRowDragonfly2Vga);
  Detect(kRowTest640);
  // Two detected devices, so the hardware list starts with nothing selected.
  auto dialog = Open();
  auto* lens = Control<QComboBox>(*dialog, "IDC_lstLens");
  auto* distance = Control<QComboBox>(*dialog, "IDC_lstDistance");
  auto* manual = Control<QCheckBox>(*dialog, "IDC_chkOverrideCFOV");
  auto* fovX = Control<QLineEdit>(*dialog, "IDC_txtFovX");
  auto* done = Control<QPushButton>(*dialog, "IDC_cmdDone");

  // Two cameras: none is chosen, nothing is computed.
  EXPECT_EQ(Control<QComboBox>(*dialog, "IDC_lstHardware")->currentIndex(), -1);
  EXPECT_FALSE(lens->isEnabled());
  EXPECT_FALSE(distance->isEnabled());
  EXPECT_FALSE(manual->isEnabled());
  EXPECT_EQ(Shown(*dialog, "IDC_txtComputedFovX"), "0.0");
  EXPECT_FALSE(done->isEnabled());

  // A test image has no lens or distance to choose; its field of view is typed.
  Choose(*dialog, "IDC_lstHardware", "Test 640 x 480");
  EXPECT_FALSE(lens->isEnabled());
  EXPECT_FALSE(distance->isEnabled());
  EXPECT_EQ(lens->currentIndex(), -1);
  EXPECT_EQ(distance->currentIndex(), -1);
  EXPECT_TRUE(manual->isEnabled());
  EXPECT_FALSE(done->isEnabled()) << "no field of view yet";
  // The geometry carries 60 cm for the test image even though the distance list is cleared.
  EXPECT_EQ(dialog->geometry().distanceCm, 60.0);
  manual->setChecked(true);
  EXPECT_TRUE(fovX->isEnabled());
  // Typed values are in cm, and the geometry holds them in mm: 30 gives 300 and 20 gives 200.
  Type(*dialog, "IDC_txtFovX", "30");
  Type(*dialog, "IDC_txtFovY", "20");
  EXPECT_EQ(dialog->geometry().fovXMm, 300.0);
  EXPECT_EQ(dialog->geometry().fovYMm, 200.0);
  EXPECT_EQ(Shown(*dialog, "IDC_txtComputedFovX"), "30.0");
  EXPECT_TRUE(done->isEnabled());

  // The override on a camera clears and disables lens and distance.
  Choose(*dialog, "IDC_lstHardware", "Dragonfly2 - 640 X 480");
  EXPECT_FALSE(lens->isEnabled());
  EXPECT_EQ(lens->currentIndex(), -1);
  EXPECT_EQ(distance->currentIndex(), -1);
  EXPECT_EQ(Shown(*dialog, "IDC_txtComputedFovY"), "20.0");
  manual->setChecked(false);
  EXPECT_TRUE(lens->isEnabled());
  EXPECT_FALSE(distance->isEnabled()) << "no lens chosen yet";
  Choose(*dialog, "IDC_lstLens", "16 mm");
  EXPECT_TRUE(distance->isEnabled());
}

TEST_F(CConfigVSTest, OtherDistanceMakesTheDialogTallerUntilAnotherIsChosen) {
  Detect(kRowDragonfly2Vga);
  auto dialog = Open();
  // The size with the Other distance row hidden, which the dialog must return to.
  const QSize before = dialog->size();
  auto* otherField = Control<QLineEdit>(*dialog, "IDC_txtOtherDistanceCM");
  EXPECT_FALSE(otherField->isVisible());

  Choose(*dialog, "IDC_lstDistance", "Other");
  EXPECT_TRUE(otherField->isVisible());
  // The window manager resizes the window; wait for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->height() > before.height(); }));
  // The width stays because the Other distance row reuses the columns of the Other lens pair.
  EXPECT_EQ(dialog->width(), before.width());
  EXPECT_FALSE(dialog->findChild<QWidget*>("IDC_cmdDone")->isEnabled()) << "no distance typed";
  Type(*dialog, "IDC_txtOtherDistanceCM", "110");
  EXPECT_EQ(Shown(*dialog, "IDC_txtComputedFovX"), "16.5");  // twice the 55 cm view

  // A listed range hides the row, and the fixed-size layout shrinks the dialog again.
  Choose(*dialog, "IDC_lstDistance", "60-70 cm");
  EXPECT_FALSE(otherField->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->size() == before; })) << "back to its size";

  // The other lens shows its field beside the list without moving anything.
  auto* otherLens = Control<QLineEdit>(*dialog, "IDC_txtOtherLensMM");
  Choose(*dialog, "IDC_lstLens", "Other");
  // This field keeps its place while hidden, so showing it must not change the requested size.
  EXPECT_TRUE(otherLens->isVisible());
  // The layout fixes the dialog's size when it handles its pending request; the window manager
  // then follows that size.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(dialog->minimumSize(), before) << "the layout asked for another size";
  EXPECT_EQ(dialog->size(), before);
}

TEST_F(CConfigVSTest, DoneStoresTheChoiceAndCancelStoresNothing) {
  Detect(kRowDragonfly2Vga);
  Detect(kRowSumix);
  struct Case {
    const char* name;
    bool manual;
    const char* button;
    int result;
  };
  const Case cases[] = {{"lens and distance", false, "IDC_cmdDone", CConfigVS::kResultDone},
                        {"manual override", true, "IDC_cmdDone", CConfigVS::kResultDone},
                        {"cancel", false, "IDC_cmdExit", CConfigVS::kResultCancel}};
  for (const Case& c : cases) {
    // Each case opens a fresh dialog and makes the same Sumix, 25 mm and 60-70 cm choice.
    auto dialog = Open();
    Choose(*dialog, "IDC_lstHardware", "Sumix - 5MP 2592 X 1944");
    Choose(*dialog, "IDC_lstLens", "25 mm");
    Choose(*dialog, "IDC_lstDistance", "60-70 cm");
    if (c.manual) {
      Control<QCheckBox>(*dialog, "IDC_chkOverrideCFOV")->setChecked(true);
      Type(*dialog, "IDC_txtFovX", "30");
      Type(*dialog, "IDC_txtFovY", "20.5");
    }
    VideoCapSettings stored;
    // A non-zero lens and distance set beforehand show whether the manual case keeps them.
    stored.Lens = 1.2;
    stored.Distance = 45.0;
    const VideoCapSettings before = stored;
    // The click is queued to fire once Run's modal loop is running, since Run blocks until the
    // dialog ends.
    QTimer::singleShot(0, dialog.get(), [&] { Control<QPushButton>(*dialog, c.button)->click(); });
    EXPECT_EQ(dialog->Run(stored), c.result) << c.name;
    if (c.result == CConfigVS::kResultCancel) {
      EXPECT_EQ(stored.CurrentDevID, before.CurrentDevID) << c.name;
      EXPECT_EQ(stored.FOVXMM, before.FOVXMM) << c.name;
      EXPECT_EQ(stored.CurrentDevName, before.CurrentDevName) << c.name;
      continue;
    }
    EXPECT_EQ(stored.CurrentDevID, kRowSumix) << c.name;
    EXPECT_EQ(stored.CurrentDevName, "Sumix - 5MP 2592 X 1944") << c.name;
    EXPECT_EQ(stored.ManualOverride, c.manual ? 1 : 0) << c.name;
    if (c.manual) {
      EXPECT_EQ(stored.FOVXMM, 300.0);
      // 20.5 cm typed becomes 205 mm.
      EXPECT_EQ(stored.FOVYMM, 205.0);
      // No lens or distance was chosen: the device keeps the ones it had, never 0.
      EXPECT_EQ(stored.Lens, 1.2);
      EXPECT_EQ(stored.Distance, 45.0);
    } else {
      // Sumix with 25 mm at 60-70 cm; the dialog shows these as "14.8" and "11.1".
      EXPECT_NEAR(stored.FOVXMM, 148.2624, 1e-9);
      EXPECT_NEAR(stored.FOVYMM, 111.1968, 1e-9);
      // The 25 mm lens is stored as 2.5 cm, and the distance as 65 cm, the middle of its range.
      EXPECT_EQ(stored.Lens, 2.5);
      EXPECT_EQ(stored.Distance, 65.0);
    }
  }
}

TEST_F(CConfigVSTest, TheDeviceLibrarysOpticsAreChosenAsReported) {
  // The library row is made the only detected one, with its own description and size, so it is
  // chosen on opening.
  setup_.table[kRowSondrel2].detected = true;
  setup_.table[kRowSondrel2].description = "Sondrel2-4711";
  setup_.table[kRowSondrel2].widthPix = 1280;
  setup_.table[kRowSondrel2].heightPix = 1024;
  struct Case {
    const char* name;
    DeviceOptics optics;
    const char* lens;
    const char* otherLensMm;
    const char* distance;
    const char* otherDistanceCm;
  };
  // The optics are the focal length in cm, then the distance in cm. 2.5 matches "25 mm"; 2.0
  // matches no listed lens and shows "20" mm under Other; 70 goes into the Other distance.
  const Case cases[] = {
      {"a listed lens, no distance", {2.5, 0.0}, "25 mm", "0", "50-60 cm", "0"},
      {"an unlisted lens and a distance", {2.0, 70.0}, "Other", "20", "Other", "70"},
  };
  for (const Case& c : cases) {
    // Each case sets the optics before opening; the Open after the loop still uses the last case's
    // optics.
    setup_.deviceOptics = c.optics;
    auto dialog = Open();
    EXPECT_EQ(Control<QComboBox>(*dialog, "IDC_lstLens")->currentText(), c.lens) << c.name;
    // A listed lens leaves the Other field at the "0" that FillLists put there.
    EXPECT_EQ(Shown(*dialog, "IDC_txtOtherLensMM"), c.otherLensMm) << c.name;
    EXPECT_EQ(Control<QComboBox>(*dialog, "IDC_lstDistance")->currentText(), c.distance);
    EXPECT_EQ(Shown(*dialog, "IDC_txtOtherDistanceCM"), c.otherDistanceCm) << c.name;
  }
  // 1280 pixels x 70 cm x 0.00022 cm x 10 / 2.0 cm.
  EXPECT_NEAR(Open()->geometry().fovXMm, 98.56, 1e-9);
}

TEST_F(CConfigVSTest, TextsComeFromTheLanguageSection) {
  std::string problem;
  ASSERT_TRUE(
      languages_.selected.Parse("<Language NAME=\"Vistrel\" VERSION=\"6.01\">\n"
                                "  <Section ID=\"IDD_ConfigVS\">\n"
                                "    <String ID=\"Vistrel\" TEXT=\"Videohardware\"/>\n"
                                "    <String ID=\"Other_Text\" TEXT=\"Andere\"/>\n"
                                "    <String ID=\"IDC_cmdDone\" TEXT=\"Fertig\"/>\n"
                                "  </Section>\n"
                                "</Language>\n",
                                problem))
      << problem;
  auto dialog = Open();
  // The title comes from the section's "Vistrel" string.
  EXPECT_EQ(dialog->windowTitle(), "Videohardware");
  EXPECT_EQ(Control<QPushButton>(*dialog, "IDC_cmdDone")->text(), "Fertig");
  // Cancel is missing from the selected section, so its text comes from the default language's
  // English file.
  EXPECT_EQ(Control<QPushButton>(*dialog, "IDC_cmdExit")->text(), "Cancel(eng)");
  // The Other_Text string becomes the last entry of both lists.
  EXPECT_GE(Control<QComboBox>(*dialog, "IDC_lstLens")->findText("Andere"), 0);
  EXPECT_GE(Control<QComboBox>(*dialog, "IDC_lstDistance")->findText("Andere"), 0);
}

}  // namespace
}  // namespace vistrel
