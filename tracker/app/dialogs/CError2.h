// The error dialog that shows one message before the program ends with an exit code (wrong
// exchange-library version, a block size below 1): its one button ends it with kResultOk (5),
// and the caller then ends the program. Translated from the language section "IDD_Error2".
// User-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "TranslateDialog.h"

namespace vistrel {

class CError2 : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 5;

  explicit CError2(const std::string& message, QWidget* parent = nullptr,
                   const Languages& languages = ProcessLanguages());

  void reject() override;

 private:
  const ControlNameMap controlNames_ = {{1188, "IDC_Exit"}};
};

}  // namespace vistrel
