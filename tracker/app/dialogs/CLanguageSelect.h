// The language selection that start-up shows when no usable language is known: a list of the
// language files in the program's "lang" folder (every file of version 6.01, by the language
// name before the first "_" of its file name, sorted), "english" preselected. OK is enabled
// only while the list has an entry, so start-up never goes on without a language. Not
// translated: no language is loaded yet. User-interface thread only.
#pragma once

#include <QDialog>
#include <filesystem>
#include <map>
#include <string>

class QComboBox;
class QPushButton;

namespace vistrel {

class CLanguageSelect : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultExit = 2;

  // Lists the language files of the folder (default: the program's "lang" folder).
  explicit CLanguageSelect(const std::filesystem::path& languageFolder, QWidget* parent = nullptr);

  // Runs the dialog modally: kResultOk after OK, kResultExit after Exit or closing.
  int RunModal();

  // After OK: the file of the language named "english" (empty when there is none) and the
  // chosen language's file.
  const std::filesystem::path& defaultLanguagePath() const { return defaultLanguagePath_; }
  const std::filesystem::path& selectedLanguagePath() const { return selectedLanguagePath_; }

 private:
  void FillList(const std::filesystem::path& languageFolder);
  void OnOk();

  QComboBox* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::map<std::string, std::filesystem::path> languages_;  // name -> file
  std::filesystem::path defaultLanguagePath_;
  std::filesystem::path selectedLanguagePath_;
};

}  // namespace vistrel
