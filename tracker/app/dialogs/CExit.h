// The exit confirmation of the main window's Exit button: "Yes" ends it with kResultYes (16),
// "No" or closing with kResultNo (9); the program ends only on kResultYes. Translated from the
// language section "IDD_Exit". User-interface thread only.
#pragma once

#include <QDialog>

#include "TranslateDialog.h"

namespace vistrel {

class CExit : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultYes = 16;
  static constexpr int kResultNo = 9;

  explicit CExit(QWidget* parent = nullptr, const Languages& languages = ProcessLanguages());

  void reject() override;

 private:
  const ControlNameMap controlNames_ = {{1, "IDOK"}, {2, "IDCANCEL"}, {1610, "IDC_txtExit"}};
};

}  // namespace vistrel
