// The language selection dialog.
#include "CLanguageSelect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "LanguageTree.h"

namespace vistrel {
namespace {

// The language name of a file: its name without extension, cut before its first "_" unless
// that is the first character.
std::string LanguageName(const std::filesystem::path& file) {
  // Examples: "english_v6.vstl" has stem "english_v6" and gives "english"; "_x_v6.vstl" stays
  // "_x_v6" because its underscore is at position 0; "english.vstl" gives "english".
  std::string name = file.stem().string();
  const std::size_t underscore = name.find('_');
  if (underscore != std::string::npos && underscore > 0) name.resize(underscore);
  return name;
}

std::string Lower(std::string text) {
  // The character is passed to std::tolower as unsigned char, because a negative char value is
  // undefined input for it.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsLanguageFile(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  // The error_code overload makes an entry that cannot be inspected count as a non-file instead of
  // throwing. The extension compares case-insensitively, so ".VSTL" also counts.
  return entry.is_regular_file(error) && Lower(entry.path().extension().string()) == ".vstl";
}

}  // namespace

CLanguageSelect::CLanguageSelect(const std::filesystem::path& languageFolder, QWidget* parent)
    : QDialog(parent) {
  setObjectName("IDD_LanguageSelect");
  setWindowTitle("Vistrel - Select Language");
  auto* prompt = new QLabel("Please select a language.", this);
  prompt->setObjectName("IDC_txtSelectLanguage");
  list_ = new QComboBox(this);
  list_->setObjectName("IDC_cmbLanguage");
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("IDOK");
  ok_->setDefault(true);
  auto* exit = new QPushButton("Exit", this);
  exit->setObjectName("IDCANCEL");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &CLanguageSelect::OnOk);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  FillList(languageFolder);
  setWindowFlag(Qt::WindowStaysOnTopHint);
}

void CLanguageSelect::FillList(const std::filesystem::path& languageFolder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error_code overload, a missing or unreadable folder sets error and ends the loop,
  // which leaves the list empty instead of throwing.
  for (std::filesystem::directory_iterator it(languageFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (IsLanguageFile(*it)) files.push_back(it->path());
  }
  std::vector<std::string> names;
  for (const std::filesystem::path& file : files) {
    LanguageTree tree;
    // Parses each candidate fully: a file that fails to load, e.g. one with an unclosed tag, is
    // dropped, and so is a file whose version differs, e.g. "6.0".
    if (!LoadLanguageFile(tree, file) || GetLanguageVersion(tree) != kLanguageFileVersion) continue;
    const std::string name = LanguageName(file);
    // Directory iteration order is unspecified, so when two files share a name, which one wins
    // depends on the file system.
    if (!languages_.emplace(name, file).second) continue;  // the first file of a name counts
    names.push_back(name);
    // The default is the first kept file whose name lowercases to "english", so "English" also
    // qualifies.
    if (Lower(name) == "english" && defaultLanguagePath_.empty()) defaultLanguagePath_ = file;
  }
  // Sorts case-insensitively and breaks ties by exact bytes, so "zulu", "english", "Deutsch"
  // become Deutsch, english, zulu.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  });
  int initial = 0;
  for (const std::string& name : names) {
    // count() before addItem equals the index the entry is about to get. If several names
    // lowercase to "english", the last in sorted order is preselected.
    if (Lower(name) == "english") initial = list_->count();
    list_->addItem(QString::fromStdString(name));
  }
  // An index of -1 leaves no current entry when the list is empty; with OK disabled, only Exit or
  // closing ends the dialog.
  list_->setCurrentIndex(names.empty() ? -1 : initial);
  ok_->setEnabled(!names.empty());
}

void CLanguageSelect::OnOk() {
  // The combo text is the map key, so the chosen name maps straight back to its file;
  // selectedLanguagePath_ is set only here.
  const auto found = languages_.find(list_->currentText().toStdString());
  if (found == languages_.end()) return;  // nothing chosen: OK does nothing
  selectedLanguagePath_ = found->second;
  accept();
}

// Any result other than Accepted, including closing the window, maps to kResultExit (2).
int CLanguageSelect::RunModal() { return exec() == QDialog::Accepted ? kResultOk : kResultExit; }

}  // namespace vistrel
