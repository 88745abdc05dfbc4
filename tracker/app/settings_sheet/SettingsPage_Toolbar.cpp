// The Toolbar page: button size arrows, display style list and the Language button.
#include "SettingsPage_Toolbar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Settings.h"
#include "StepSpinValue.h"
#include "UpDownControl.h"

namespace vistrel {
namespace {

// Both button sizes share these bounds, in millimetres.
constexpr double kMinButtonMm = 5;
constexpr double kMaxButtonMm = 50;

}  // namespace

// Builds all controls up front. Their resource ids must match the lists in ApplyControlModes.
SettingsPage_Toolbar::SettingsPage_Toolbar(Settings& sheet)
    : SettingsPageTemplate(1250, "IDD_SettingsPage_Toolbar", sheet) {
  // Only the group titles and the Language button are translated by Translate; the combo box items
  // are filled from Text in OnInitDialog.
  controlNames = {{1647, "IDC_grpButtonSizeX"},
                  {1648, "IDC_grpButtonSizeY"},
                  {1649, "IDC_grpDisplayStyle"},
                  {1611, "IDC_btnLanguage"}};

  // Builds a titled group holding a read-only value text and its arrows. The text pointer is
  // written through the reference parameter, so the caller's member is set, and the group is
  // returned for the layout.
  auto sizeGroup = [this](int groupId, const char* groupName, const char* title, int textId,
                          const char* textName, int arrowsId, const char* arrowsName,
                          void (SettingsPage_Toolbar::*handler)(int), QLineEdit*& text) {
    auto* group = Register(groupId, groupName, new QGroupBox(title, this));
    auto* row = new QHBoxLayout(group);
    text = Register(textId, textName, new QLineEdit(group));
    text->setReadOnly(true);
    text->setAlignment(Qt::AlignRight);
    // With no focus and read-only, a size changes only through its arrows.
    text->setFocusPolicy(Qt::NoFocus);
    auto* arrows = Register(arrowsId, arrowsName, new UpDownControl(Qt::Horizontal, group));
    connect(arrows, &UpDownControl::deltaPos, this, handler);
    row->addWidget(text);
    row->addWidget(arrows);
    return group;
  };

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sizeGroup(1647, "IDC_grpButtonSizeX", "Button Width (mm)", 1679,
                              "IDC_txtButtonSizeX", 1621, "IDC_spnButtonSizeX",
                              &SettingsPage_Toolbar::OnButtonWidthArrow, widthText_));
  layout->addWidget(sizeGroup(1648, "IDC_grpButtonSizeY", "Button Height (mm)", 1678,
                              "IDC_txtButtonSizeY", 1622, "IDC_spnButtonSizeY",
                              &SettingsPage_Toolbar::OnButtonHeightArrow, heightText_));

  auto* styleGroup = Register(1649, "IDC_grpDisplayStyle", new QGroupBox("Display Style", this));
  auto* styleRow = new QHBoxLayout(styleGroup);
  displayStyle_ = Register(1650, "IDC_cmbDisplayStyle", new QComboBox(styleGroup));
  styleRow->addWidget(displayStyle_);
  layout->addWidget(styleGroup);
  // Only a choice of the user changes the option, never a selection made by the program.
  connect(displayStyle_, &QComboBox::activated, this, &SettingsPage_Toolbar::OnDisplayStyleChosen);

  auto* language = Register(1611, "IDC_btnLanguage", new QPushButton("Language...", this));
  // Keeps the button from becoming the dialog's default button, so pressing Enter does not ask for
  // a language restart.
  language->setAutoDefault(false);
  connect(language, &QPushButton::clicked, this, &SettingsPage_Toolbar::OnLanguage);
  layout->addWidget(language, 0, Qt::AlignLeft);
  layout->addStretch(1);
}

void SettingsPage_Toolbar::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  Translate();
  // Items are added in a fixed order because the option stores the item's index: index 0 is the
  // live image and index 1 the pseudo image, both in OptionsToControls and in
  // OnDisplayStyleChosen.
  displayStyle_->clear();
  for (const char* key : {"IMG_DISP_LIVE_IMAGE", "IMG_DISP_PSEUDO_IMAGE"}) {
    displayStyle_->addItem(QString::fromStdString(Text(key)));
  }
  OptionsToControls();
}

void SettingsPage_Toolbar::OptionsToControls() {
  if (!hasWindow()) return;
  const ToolbarOptions& toolbar = Options().toolbar;
  buttonWidthMm_ = static_cast<std::uint32_t>(toolbar.Toolbar_ButtonSizeX);
  buttonHeightMm_ = static_cast<std::uint32_t>(toolbar.Toolbar_ButtonSizeY);
  // setCurrentIndex does not emit activated, so loading the combo box leaves the option untouched.
  displayStyle_->setCurrentIndex(toolbar.Toolbar_ImageDisplayType);
  ExchangeToControls();
}

// Only the two size texts are refreshed; the arrow handlers never touch the combo box.
void SettingsPage_Toolbar::ExchangeToControls() {
  widthText_->setText(QString::number(buttonWidthMm_));
  heightText_->setText(QString::number(buttonHeightMm_));
}

void SettingsPage_Toolbar::OnButtonWidthArrow(int delta) {
  // The member is stepped within 5 to 50 mm and then written to the copy, so member, copy and text
  // agree after each arrow.
  buttonWidthMm_ = static_cast<std::uint32_t>(
      StepSpinValue(buttonWidthMm_, kMinButtonMm, kMaxButtonMm, 1, 1, delta));
  Options().toolbar.Toolbar_ButtonSizeX = static_cast<std::int32_t>(buttonWidthMm_);
  ExchangeToControls();
}

void SettingsPage_Toolbar::OnButtonHeightArrow(int delta) {
  buttonHeightMm_ = static_cast<std::uint32_t>(
      StepSpinValue(buttonHeightMm_, kMinButtonMm, kMaxButtonMm, 1, 1, delta));
  Options().toolbar.Toolbar_ButtonSizeY = static_cast<std::int32_t>(buttonHeightMm_);
  ExchangeToControls();
}

void SettingsPage_Toolbar::OnDisplayStyleChosen(int index) {
  // A negative index names no item, so the option keeps its value.
  if (index < 0) return;
  Options().toolbar.Toolbar_ImageDisplayType = index;
}

void SettingsPage_Toolbar::OnLanguage() {
  // The button writes nothing into the options copy, so it never affects IsModified.
  sheet().RequestRestart(sectionName(), "ChangeLangMessage", Settings::Restart::kLanguage);
}

bool SettingsPage_Toolbar::IsModified() const {
  const ToolbarOptions& copy = Options().toolbar;
  const ToolbarOptions& live = LiveBlock().toolbar;
  // Exactly the three fields this page edits are compared.
  return copy.Toolbar_ButtonSizeX != live.Toolbar_ButtonSizeX ||
         copy.Toolbar_ButtonSizeY != live.Toolbar_ButtonSizeY ||
         copy.Toolbar_ImageDisplayType != live.Toolbar_ImageDisplayType;
}

void SettingsPage_Toolbar::ApplyControlModes() {
  SetModes(Mode(kToolbar_ButtonWidth), {1621, 1679, 1647});
  SetModes(Mode(kToolbar_ButtonHeight), {1622, 1678, 1648});
  // The button sizes always follow their live modes. Basic mode hides the display style group with
  // its combo box and the Language button, whatever their live modes say.
  if (advancedMode()) {
    SetModes(Mode(kToolbar_DisplayStyle), {1650, 1649});
    SetModes(Mode(kToolbar_Language), {1611});
  } else {
    SetModes(kControlHidden, {1650, 1649, 1611});
  }
}

}  // namespace vistrel
