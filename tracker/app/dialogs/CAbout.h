// The About box of the main window: the product name and version, the legal notice and the
// company, and the camera's serial number (the device's own serial text while the device
// library is bound). Translated from the language section "IDD_AboutBox". User-interface
// thread only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "TranslateDialog.h"

namespace vistrel {

class CAbout : public QDialog {
  Q_OBJECT

 public:
  // cameraSerialNumber: the serial number read at start-up.
  explicit CAbout(std::uint32_t cameraSerialNumber, QWidget* parent = nullptr,
                  const Languages& languages = ProcessLanguages());

  // The serial number text the box shows: the bound device library's serial text of the
  // current device, else the camera's number in decimal.
  static std::string SerialNumberText(std::uint32_t cameraSerialNumber);

 private:
  const ControlNameMap controlNames_ = {{1256, "IDC_OK"}, {1460, "IDC_txtSN"}};
};

}  // namespace vistrel
