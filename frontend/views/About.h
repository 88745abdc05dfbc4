// The front end's About box: the program's name and version, the lines about the eye tracker that
// the Hub appends, and four buttons (Submit Feedback, Help, OK, and the toggle of the eye
// tracker's additional settings), made to be operated by gaze. The Hub builds it once at start
// and forwards it the hook events that fall inside it while it is shown.
//
// A click of the hook library (an event with an action that is not a gesture's start) whose point
// lies on one of the buttons carries out that button, and only that one:
//   - OK hides the box;
//   - the toggle switches the additional settings on or off, stores that as
//     "Hub/show_hidden_settings" in the profile and emits showHiddenSettings; the box stays;
//   - Help hides the box and asks for the help folder's index.html (urlRequested), or logs that
//     there is none;
//   - Submit Feedback hides the box and asks for the feedback page (urlRequested).
// A click anywhere else, a plain move, a gesture's start, and any event while the box is hidden
// do nothing. The mouse reaches the buttons through Qt alone (its own hook events are not taken
// again): a button pressed with the mouse closes the box like any message-box button and
// carries out none of the above. Each time the box is shown, the toggle shows the setting in
// force.
//
// GUI thread only.
#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QUrl>

#include "hakmar/HakmarVocabulary.h"

class QPushButton;

namespace ravix {

class About : public QMessageBox {
  Q_OBJECT

 public:
  // The marker after the last appended line.
  static constexpr const char* kMoreMarker = "<!--more-->";

  // Hidden and not modal, without title-bar buttons. The version comes from "version.txt" in
  // `programFolder` (else "release/version.txt" there); Help opens "index.html" of the
  // `helpLanguage` sub-folder of `helpRoot`, where the help pages are written per language, or
  // of `helpRoot` itself (findHelpIndex).
  explicit About(QWidget* parent = nullptr, const QString& programFolder = defaultProgramFolder(),
                 const QString& helpRoot = defaultHelpRoot(),
                 const QString& helpLanguage = QString());

  // The program's folder and its help folder ("doc" beside the program).
  static QString defaultProgramFolder();
  static QString defaultHelpRoot();

  // The version text in `folder`'s version file: its lines joined, trimmed, without "Ravix_";
  // empty when there is no readable file.
  static QString versionText(const QString& folder);

  QPushButton* feedbackButton() const { return feedbackButton_; }
  QPushButton* helpButton() const { return helpButton_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* additionalSettingsButton() const { return additionalSettingsButton_; }

 signals:
  // The additional settings were switched on (true) or off by the toggle.
  void showHiddenSettings(bool on);
  // The box asks for the help page or the feedback page to be opened.
  void urlRequested(const QUrl& url);

 public slots:
  // Puts `str` (rich text, escaped by the caller) before the marker, after what was appended
  // before.
  void append(const QString& str);
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The button is shown and `pos` (global) lies on it.
  static bool isOn(const QPushButton* button, QPoint pos);
  void toggleAdditionalSettings();
  void openHelp();
  void openFeedback();
  void readToggleState();

  QString helpRoot_;
  QString helpLanguage_;
  QPushButton* feedbackButton_ = nullptr;  // children of the box
  QPushButton* helpButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* additionalSettingsButton_ = nullptr;
};

}  // namespace ravix
