// The INI editor window.
#include "IniEditor.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include "Settings.h"
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "Highlighter.h"
#include "IniFileText.h"
#include "ProgramSettings.h"
#include "UserNotices.h"

namespace ravix {

// Qt::Dialog makes it a window of its own even with a parent; WA_QuitOnClose off keeps its closing
// from ending the application, and WA_DeleteOnClose off makes close only hide it, so it can be
// shown again.
IniEditor::IniEditor(UserNotices& notices, QWidget* parent)
    : QWidget(parent, Qt::Dialog), notices_(notices) {
  setObjectName(QStringLiteral("IniEditor"));
  setWindowTitle(tr("Ravix INI File"));
  resize(550, 400);
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, false);

  groupList_ = new QComboBox(this);
  // One bold 14-point font for the group list and the profile label.
  QFont headingFont = groupList_->font();
  headingFont.setBold(true);
  headingFont.setPointSize(14);
  groupList_->setFont(headingFont);
  profileLabel_ = new QLabel(this);
  profileLabel_->setFont(headingFont);

  textEdit_ = new QTextEdit(this);
  // Pasted rich text comes in as plain text.
  textEdit_->setAcceptRichText(false);
  QFont textFont(QStringLiteral("Verdana"), 12);
  // Asks for a font of fixed pitch, so columns in the text line up where the font allows it.
  textFont.setFixedPitch(true);
  textEdit_->setFont(textFont);
  // Long lines break at word boundaries, or anywhere when a single word is wider than the view.
  textEdit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  highlighter_ = new Highlighter(textEdit_->document());

  restoreDefaultsButton_ = new QPushButton(tr("Restore Defaults"), this);
  applyButton_ = new QPushButton(tr("Apply"), this);
  cancelButton_ = new QPushButton(tr("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(restoreDefaultsButton_);
  buttons->addStretch();
  buttons->addWidget(applyButton_);
  buttons->addWidget(cancelButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(groupList_);
  layout->addWidget(profileLabel_);
  layout->addWidget(textEdit_);
  layout->addLayout(buttons);
  // Runs after the children exist; the colour is read once, at construction.
  applyBackgroundColour();

  // Every entry jumps, duplicates too: the index changes even where the text does not.
  connect(groupList_, &QComboBox::currentIndexChanged, this,
          [this](int index) { handleJumpToGroup(groupList_->itemText(index)); });
  connect(applyButton_, &QPushButton::clicked, this, &IniEditor::on_apply);
  connect(cancelButton_, &QPushButton::clicked, this, &IniEditor::on_cancel);
  connect(restoreDefaultsButton_, &QPushButton::clicked, this, &IniEditor::on_restore_defaults);
}

// Without the Hub/color key, or with a value QColor cannot parse, the palette stays as it is;
// otherwise the Window colour is set and filled by the widget itself.
void IniEditor::applyBackgroundColour() {
  const Settings profile;
  const QString key = QStringLiteral("Hub/color");
  if (!profile.contains(key)) return;
  const QColor colour = QColor::fromString(profile.value(key).toString());
  if (!colour.isValid()) return;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colour);
  setPalette(colours);
  setAutoFillBackground(true);
}

void IniEditor::openFile() {
  qDebug() << "void __thiscall IniEditor::openFile(void)";
  // The name is kept so save() can tell whether the current profile has changed since.
  fileName_ = Settings().fileName();
  const IniFileText file = readIniFile(fileName_);
  // Cleared first, so a later successful read allows saving again; set only when the read failed.
  readError_.clear();
  if (file.state == IniFileText::State::Failed) {
    qCritical() << "  cannot read the INI file" << fileName_ << file.error;
    readError_ = file.error;
  }
  // The line-end style of the file read, passed to encodeIniText on save so CR LF files keep CR
  // LF.
  crlf_ = file.crlf;
  textEdit_->setPlainText(file.text);
  profileLabel_->setText(currentProfileName());
  updateJumpList();
}

// The first addItem after the clear makes index 0 current, and its signal jumps to the first
// group.
void IniEditor::updateJumpList() {
  // Not anchored: a bracketed name anywhere in a line counts, and the greedy .+ reaches from the
  // first "[" to the last "]".
  static const QRegularExpression header(QStringLiteral("\\[(.+)\\]"));
  {
    // Blocked so the clearing emits no index change and no jump.
    const QSignalBlocker quiet(groupList_);
    groupList_->clear();
  }
  // The first entry added becomes the current one, which jumps to it.
  const QStringList lines = textEdit_->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const QRegularExpressionMatch match = header.match(line);
    if (match.hasMatch()) groupList_->addItem(match.captured(1));
  }
}

// An empty name, as an index of -1 gives, returns at once.
void IniEditor::handleJumpToGroup(const QString& group) {
  qDebug() << "void __thiscall IniEditor::handleJumpToGroup(class QString)" << group;
  if (group.isEmpty()) return;
  // QTextDocument::find with no options ignores letter case and searches from the start, so a
  // repeated name finds its first header.
  const QTextCursor found =
      textEdit_->document()->find(QLatin1Char('[') + group + QLatin1Char(']'));
  if (found.isNull()) return;
  // From the end back to the header, so the view scrolls until the header is at its top.
  textEdit_->moveCursor(QTextCursor::End);
  textEdit_->setTextCursor(found);
}

QString IniEditor::editorText() const {
  // The raw text keeps every character as typed (a no-break space stays one); only the
  // document's paragraph separators become line feeds.
  return textEdit_->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The message is built as HTML: the file name and reason are escaped first, then the line feed
// becomes a <br>, so characters from either cannot act as markup.
void IniEditor::tellWriteFailed(const QString& reason) {
  const QString text =
      tr("Cannot write file %1:\n%2.").arg(fileName_.toHtmlEscaped(), reason.toHtmlEscaped());
  notices_.warning(QString(text).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

// The checks run in order: an unread file, then a changed profile, then the write; each failure
// tells the person and returns false.
bool IniEditor::save() {
  qDebug() << "bool __thiscall IniEditor::save(void)";
  if (!readError_.isEmpty()) {
    qCritical() << "  not writing over the unread INI file" << fileName_;
    tellWriteFailed(tr("it could not be read when the editor opened (%1)").arg(readError_));
    return false;
  }
  // An empty name means openFile() has not run.
  if (fileName_.isEmpty() || fileName_ != Settings().fileName()) {
    qCritical() << "  the profile changed since" << fileName_ << "was opened";
    tellWriteFailed(tr("it is no longer the current profile's file"));
    return false;
  }
  // The wait cursor is restored before any warning is shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  const bool written = writeIniFile(fileName_, encodeIniText(editorText(), crlf_), error);
  QApplication::restoreOverrideCursor();
  if (!written) {
    qCritical() << "  cannot write the INI file" << fileName_ << error;
    tellWriteFailed(error);
  }
  return written;
}

void IniEditor::on_apply() {
  qDebug() << "void __thiscall IniEditor::on_apply(void)";
  // A failed write leaves the editor open with the person's text.
  if (!save()) return;
  // Closes before emitting doReadSettings().
  close();
  emit doReadSettings();
}

void IniEditor::on_cancel() {
  qDebug() << "void __thiscall IniEditor::on_cancel(void)";
  // The text is dropped; the next show that is not spontaneous reads the file again.
  textEdit_->clear();
  close();
}

void IniEditor::on_restore_defaults() {
  qDebug() << "void __thiscall IniEditor::on_restore_defaults(void)";
  textEdit_->clear();
  close();
  // Emitted after the window is closed, with the file unwritten.
  emit doRestoreDefaults();
}

// Emits only on a change, so a show or hide that does not change the state emits nothing twice.
void IniEditor::setClicksAllowed(bool allow) {
  if (clicksAllowed_ == allow) return;
  clicksAllowed_ = allow;
  emit allowClicksOnProcess(allow);
}

void IniEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setClicksAllowed(true);
  // A window restored by the window manager keeps the person's unsaved text.
  if (!event->spontaneous()) openFile();
}

void IniEditor::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  setClicksAllowed(false);
}

}  // namespace ravix
