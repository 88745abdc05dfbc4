// The Toolbar page of the settings sheet: the size of the main dialog's tool buttons, the image
// display style and the Language button, which forgets the selected language and restarts the
// tracker so that it asks for a language again. The sizes and the style go into the sheet's
// options copy. User-interface thread only.
#pragma once

#include <cstdint>

#include "SettingsPageTemplate.h"

class QComboBox;
class QLineEdit;

namespace vistrel {

class SettingsPage_Toolbar : public SettingsPageTemplate {
  Q_OBJECT

 public:
  explicit SettingsPage_Toolbar(Settings& sheet);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override;

  // The arrows' handlers; delta < 0 increases the size.
  void OnButtonWidthArrow(int delta);
  void OnButtonHeightArrow(int delta);
  // The user chose a display style (the list's index is the style).
  void OnDisplayStyleChosen(int index);
  // Language...: the language-change restart request.
  void OnLanguage();

 protected:
  void OnInitDialog() override;

 private:
  void ExchangeToControls();

  std::uint32_t buttonWidthMm_ = 0;
  std::uint32_t buttonHeightMm_ = 0;
  QLineEdit* widthText_ = nullptr;
  QLineEdit* heightText_ = nullptr;
  QComboBox* displayStyle_ = nullptr;
};

}  // namespace vistrel
