// The About box.
#include "CAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "Sondrel2Binding.h"
#include "VersionStrings.h"

namespace vistrel {

// When the device library is bound, this returns the device's own serial text, or an empty string
// if reading the device info fails; the camera number is not used in either case. Only an unbound
// library gives the camera number in decimal, e.g. 13100001 gives "13100001".
std::string CAbout::SerialNumberText(std::uint32_t cameraSerialNumber) {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (binding.isBound()) {
    SondrelDeviceInfo info{};
    if (DeviceLib_GetInfo(binding.device(), &info) == 0) {
      // Puts a terminating NUL in the last byte of the fixed-size field, so the std::string
      // conversion stops inside the buffer even when the library fills the field completely.
      info.serialNumber[sizeof(info.serialNumber) - 1] = '\0';
      return info.serialNumber;
    }
    return {};
  }
  return std::to_string(cameraSerialNumber);
}

CAbout::CAbout(std::uint32_t cameraSerialNumber, QWidget* parent, const Languages& languages)
    : QDialog(parent) {
  setObjectName("IDD_AboutBox");
  setWindowTitle("About");
  auto* icon = new QLabel(this);
  icon->setObjectName("IDC_Icon");
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  auto* version = new QLabel(this);
  version->setObjectName("IDC_txtVersion");
  version->setText(QString::fromStdString(GetProductNameString() + " " + GetProductVersionString() +
                                          "\n" + GetLegalNoticeString() + "\n" +
                                          GetCompanyNameString()));
  auto* serialLabel = new QLabel("Serial Number:", this);
  serialLabel->setObjectName("IDC_txtSN");
  auto* serial = new QLabel(QString::fromStdString(SerialNumberText(cameraSerialNumber)), this);
  serial->setObjectName("IDC_SerialNumber");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("IDC_OK");
  ok->setDefault(true);

  auto* layout = new QGridLayout(this);
  // Grid: the icon spans rows 0 and 1 of column 0, and the version text spans columns 1 and 2 of
  // row 0. The label and serial number share row 1, and OK sits right-aligned in row 2, column 2.
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(version, 0, 1, 1, 2);
  layout->addWidget(serialLabel, 1, 1);
  layout->addWidget(serial, 1, 2);
  layout->addWidget(ok, 2, 2, Qt::AlignRight);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Runs after every control has been created and given its object name, so the translation can
  // reach all of them.
  TranslateDialog(controlNames_, "IDD_AboutBox", this, languages);
}

}  // namespace vistrel
