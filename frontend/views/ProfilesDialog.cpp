// The create-profile and delete-profile dialog.
#include "ProfilesDialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include "Settings.h"
#include <QShowEvent>
#include <QVBoxLayout>

namespace ravix {
namespace {

// This styles the delete list's rows: tall padded items, a green gradient under the pointer, and a
// green fill with a black border for the chosen row.
constexpr char kListStyle[] =
    "QListView {margin: 10px;}QListView::item {padding: 2px 25px 2px 20px;margin: 10px;border: 1px "
    "solid transparent;font: 20px;height: 50px;}QListView::item:hover {background: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop: 0 #FFFFFF, stop: 1 #00FF00);}"
    "QListView::item:selected {border-color: black;color: black;background: rgba(0, 255, 0, "
    "150);}";
constexpr char kButtonStyle[] = "QPushButton {width:80; height:50}";

// Reads the current profile's settings once per call. Without a Hub/color key only the button
// style is returned; with one, its value goes into the sheet as stored, so the "#000" fallback is
// never used.
QString dialogStyle() {
  const Settings profile;
  const QString key = QStringLiteral("Hub/color");
  if (!profile.contains(key)) return QLatin1String(kButtonStyle);
  return QLatin1String(kButtonStyle) + QStringLiteral(" QDialog { background-color: ") +
         profile.value(key, QStringLiteral("#000")).toString() + QStringLiteral("; }");
}

}  // namespace

ProfilesDialog::ProfilesDialog(bool deleteMode, QWidget* parent)
    : QDialog(parent), deleteMode_(deleteMode) {
  // The object name tells the two modes apart in the debug output of getNewValue and the show and
  // close events.
  setObjectName(deleteMode ? QStringLiteral("Delete Profile") : QStringLiteral("Create Profile"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  // Closing this dialog never quits the application, even when it is the last window shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  if (deleteMode) {
    setWindowTitle(tr("Delete Profile"));
    layout->addWidget(new QLabel(tr("Select a profile to delete:"), this));
    profileList_ = new QListWidget(this);
    profileList_->setStyleSheet(QLatin1String(kListStyle));
    layout->addWidget(profileList_);
  } else {
    setWindowTitle(tr("Add Profile"));
    layout->addWidget(new QLabel(tr("Create new profile:"), this));
    nameField_ = new QLineEdit(tr("Profile"), this);
    // The preset name starts selected, so the first key typed replaces it.
    nameField_->selectAll();
    nameField_->setPlaceholderText(tr("Profile"));
    // The validator belongs to the field. Input shorter than the pattern's 24 characters still
    // passes as intermediate, so shorter names are kept while characters outside the class are
    // refused.
    nameField_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QLatin1String(kNamePattern)), nameField_));
    layout->addWidget(nameField_);
  }
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  layout->addWidget(buttons);
  // The colour is read only here, so a later change to Hub/color shows only in dialogs built after
  // it.
  setStyleSheet(dialogStyle());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool ProfilesDialog::connectButtons(QObject* hub) {
  // This is a string-based connection: the hub is any QObject, and whether it has the slot is
  // known only at run time, when connect returns false.
  const char* slot = deleteMode_ ? SLOT(delete_profile()) : SLOT(create_profile());
  const bool connected = connect(this, SIGNAL(accepted()), hub, slot);
  if (!connected) qWarning() << "  the profiles dialog found no slot" << slot << "on" << hub;
  // This is connected after the hub's slot, so on accept the hub runs first and can still read
  // getNewValue before the dialog closes.
  connect(this, &QDialog::accepted, this, &QWidget::close);
  connect(this, &QDialog::rejected, this, &QWidget::close);
  return connected;
}

QString ProfilesDialog::getNewValue() const {
  qDebug() << "class QString __thiscall ProfilesDialog::getNewValue(void)" << objectName();
  if (!deleteMode_) return nameField_->text();
  // A current item alone is no choice: it must also be selected.
  const QListWidgetItem* chosen = profileList_->currentItem();
  return chosen && chosen->isSelected() ? chosen->text() : QString();
}

void ProfilesDialog::updateList(const QStringList& names) {
  // In create mode there is no list, and the call does nothing.
  if (!profileList_) return;
  // Clearing drops the previous selection, so the new list starts with nothing chosen.
  profileList_->clear();
  profileList_->addItems(names);
}

void ProfilesDialog::showEvent(QShowEvent* event) {
  qDebug() << "void __thiscall ProfilesDialog::showEvent(class QShowEvent *)" << objectName();
  // Once shown, the dialog asks for clicks on the program's windows before Qt's own handling.
  setClicksAllowed(true);
  QDialog::showEvent(event);
}

void ProfilesDialog::closeEvent(QCloseEvent* event) {
  qDebug() << "void __thiscall ProfilesDialog::closeEvent(class QCloseEvent *)" << objectName();
  setClicksAllowed(false);
  QDialog::closeEvent(event);
}

// A dialog hidden without a close (accept and reject hide it first) gives the clicks back too:
// the hook library must never go on clicking the program's own windows for a dialog not shown.
void ProfilesDialog::hideEvent(QHideEvent* event) {
  setClicksAllowed(false);
  QDialog::hideEvent(event);
}

void ProfilesDialog::setClicksAllowed(bool allow) {
  // Repeated requests emit nothing, so a close followed by its hide sends false only once.
  if (allow == clicksAllowed_) return;
  clicksAllowed_ = allow;
  emit allowClicksOnProcess(allow);
}

}  // namespace ravix
