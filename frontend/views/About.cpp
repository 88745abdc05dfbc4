// The About box.
#include "About.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include "Settings.h"
#include <QShowEvent>
#include <optional>

#include "FeedbackPage.h"
#include "HelpIndex.h"
#include "IniFileText.h"
#include "ProgramFiles.h"
#include "ScreenRect.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "TipPages.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

// The style sheet every About box starts with: fixed sizes for its buttons; boxStyle adds the
// profile's colour to it when one is set.
constexpr char kButtonStyle[] = "QPushButton {width:80; height:50}";
// The toggle reads this key at each show and writes it at each toggle, so a fresh Settings always
// finds what was last committed.
const QString kHiddenSettingsKey = QStringLiteral("Hub/show_hidden_settings");
// A version file is a line or two.
constexpr std::uint64_t kMaxVersionFileBytes = 4096;

// Without "Hub/color" in the profile the box gets only the button sizes; with it the box also gets
// a background rule, e.g. "#224466" gives "... QMessageBox { background-color: #224466; }", the
// value put in as it stands.
QString boxStyle() {
  const Settings profile;
  const QString key = QStringLiteral("Hub/color");
  if (!profile.contains(key)) return QLatin1String(kButtonStyle);
  return QLatin1String(kButtonStyle) + QStringLiteral(" QMessageBox { background-color: ") +
         profile.value(key, QStringLiteral("#000")).toString() + QStringLiteral("; }");
}

// The logo's cell holds the picture only when the file is there: a missing picture is empty.
QString logoHtml(const QString& programFolder) {
  // The logo is looked up as images/logo.png below the program folder; isFile also turns down a
  // folder of that name, which leaves the cell empty.
  const QFileInfo logo(QDir(programFolder).filePath(QStringLiteral("images/logo.png")));
  if (!logo.isFile()) return {};
  // The file URL is HTML-escaped because it goes inside a quoted attribute of the rich text, where
  // a quote in the folder path would otherwise end the attribute.
  return QStringLiteral("<img src=\"%1\"/>")
      .arg(QUrl::fromLocalFile(logo.absoluteFilePath()).toString().toHtmlEscaped());
}

// Reads the file, capped at kMaxVersionFileBytes, and decodes it as ini text; nullopt when the
// read reports failure, which lets versionText try its next place.
std::optional<QString> readVersionFile(const QString& path) {
  const platform::FileBytes file =
      platform::readRegularFile(QFile::encodeName(path).toStdString(), kMaxVersionFileBytes);
  if (!file) return std::nullopt;
  return decodeIniText(QByteArray::fromStdString(file.bytes)).text;
}

}  // namespace

QString About::defaultProgramFolder() { return programFolder(); }

QString About::defaultHelpRoot() { return helpFolder(); }

QString About::versionText(const QString& folder) {
  const QDir dir(folder);
  std::optional<QString> text = readVersionFile(dir.filePath(QStringLiteral("version.txt")));
  if (!text) text = readVersionFile(dir.filePath(QStringLiteral("release/version.txt")));
  if (!text) return {};
  return text->split(QLatin1Char('\n')).join(QString()).trimmed().remove(QStringLiteral("Ravix_"));
}

// The name and version are escaped, but the marker goes in raw, so it stays an HTML comment that
// append can find with lastIndexOf.
About::About(QWidget* parent, const QString& programFolder, const QString& helpRoot,
             const QString& helpLanguage)
    : QMessageBox(parent), helpRoot_(helpRoot), helpLanguage_(helpLanguage) {
  setObjectName(QStringLiteral("About"));
  setModal(false);
  // With CustomizeWindowHint and no other hint, the title bar has no buttons, so the box is left
  // only through its own buttons.
  setWindowFlags(Qt::CustomizeWindowHint);
  // Closing this box never ends the application, even when it is the last window shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  setTextFormat(Qt::RichText);
  setText(QStringLiteral("<table><tr><td style=\"padding:20 20 20 0;\">%1</td>"
                         "<td bgcolor=\"white\" style=\"padding:20 20 20 20;\">"
                         "<h1>%2</h1><h3>Version %3</h3><br/><br/>%4</td></tr></table>")
              .arg(logoHtml(programFolder), tr("Ravix").toHtmlEscaped(),
                   versionText(programFolder).toHtmlEscaped(), QLatin1String(kMoreMarker)));

  // A button's role only sets its place in the button row; what a gaze click on it does is chosen
  // by position in handleHook.
  feedbackButton_ = addButton(tr("Submit\nFeedback"), QMessageBox::ApplyRole);
  helpButton_ = addButton(tr("Help"), QMessageBox::HelpRole);
  okButton_ = addButton(QMessageBox::Ok);
  additionalSettingsButton_ = addButton(tr("View Addt'l\nSettings"), QMessageBox::ActionRole);
  additionalSettingsButton_->setCheckable(true);
  // This must come after the toggle is created, because readToggleState dereferences
  // additionalSettingsButton_.
  readToggleState();
  setStyleSheet(boxStyle());
}

void About::readToggleState() {
  additionalSettingsButton_->setChecked(readBoolSetting(Settings(), kHiddenSettingsKey));
}

// Inserting before the last marker keeps appends in order: "A" then "B" leaves "AB<!--more-->". If
// the text has lost the marker, `str` and a new marker are added at the end.
void About::append(const QString& str) {
  QString html = text();
  const QString marker = QLatin1String(kMoreMarker);
  const qsizetype at = html.lastIndexOf(marker);
  if (at < 0) {
    html += str + marker;
  } else {
    html.insert(at, str);
  }
  setText(html);
}

void About::showEvent(QShowEvent* event) {
  // A mouse press on the toggle closes the box without storing anything: show what is stored.
  readToggleState();
  QMessageBox::showEvent(event);
}

// The hook's `pos` is global, so it is compared with the button's rectangle on screen; a hidden
// button never matches.
bool About::isOn(const QPushButton* button, QPoint pos) {
  return button->isVisible() && screenRectOf(*button).contains(pos);
}

// Ignored: a plain move (no action), a gesture's start (kHakmarProgressNone), the mouse's own
// events (Qt delivers those to the buttons), and anything while hidden. Otherwise at most one
// button acts, tried in the order OK, toggle, Help, Feedback.
void About::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                       Hakmar_Action action, Hakmar_Source source) {
  Q_UNUSED(eventType);
  Q_UNUSED(keyCode);
  if (action == HAKMAR_NO_ACTION || progress == kHakmarProgressNone) return;
  if (source == HAKMAR_SOURCE_MOUSE || !isVisible()) return;
  if (isOn(okButton_, pos)) {
    hide();
  } else if (isOn(additionalSettingsButton_, pos)) {
    toggleAdditionalSettings();
  } else if (isOn(helpButton_, pos)) {
    hide();
    openHelp();
  } else if (isOn(feedbackButton_, pos)) {
    hide();
    openFeedback();
  } else {
    // The log gives the point together with the rectangles of the box, Help and OK, so a miss can
    // be set against them.
    qDebug() << "  a click on the About box beside its buttons" << pos << "the box"
             << screenRectOf(*this) << "Help" << screenRectOf(*helpButton_) << "OK"
             << screenRectOf(*okButton_);
  }
}

// The state is flipped, stored and committed before the signal, so listeners to showHiddenSettings
// already find the new value in the profile.
void About::toggleAdditionalSettings() {
  additionalSettingsButton_->toggle();
  const bool on = additionalSettingsButton_->isChecked();
  qWarning() << "Showing additional settings for the eye tracker" << on;
  Settings profile;
  profile.setValue(kHiddenSettingsKey, on);
  commitSettings(profile);
  emit showHiddenSettings(on);
}

// findHelpIndex chooses between the language folder and the help root. When neither has an index,
// nothing is emitted and the help root's absolute path is logged.
void About::openHelp() {
  const std::optional<QString> index = findHelpIndex(helpRoot_, helpLanguage_);
  if (!index) {
    qCritical() << "  no index.html in the help folder" << QDir(helpRoot_).absolutePath()
                << "nor in its language folder" << helpLanguage_;
    return;
  }
  emit urlRequested(QUrl::fromLocalFile(*index));
}

// The address is built from a fresh Settings, so a host changed in the profile counts from the
// next click on.
void About::openFeedback() { emit urlRequested(feedbackPageAddress(Settings())); }

}  // namespace ravix
