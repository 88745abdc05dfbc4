// The option display table of the setting editors.
#include "SettingValueText.h"

#include <QCoreApplication>
#include <optional>

namespace ravix {
namespace {

struct Entry {
  const char* option;
  const char* display;
};

// Keys are the option texts exactly as stored; the display texts are the translation sources under
// the context "settings option".
constexpr Entry kEntries[] = {
    {"true", "True"},
    {"false", "False"},
    {"Left Eye and/or Right Eye", "Left Eye And/Or Right Eye"},
    {"Left Eye", "Left Eye"},
    {"Right Eye", "Right Eye"},
    {"Left And Right Eyes", "Left And Right Eyes"},
    {"Smart", "Smart"},
    {"Classic", "Classic"},
    {"Auto", "Auto"},
    {"5 Point", "5 Point"},
    {"9 Point", "9 Point"},
    {"16 Point", "16 Point"},
    {"None", "None"},
    {"Blink", "Blink"},
    {"Blink+", "Blink+"},
    {"Dwell", "Dwell"},
    {"smallest", "Smallest"},
    {"very small", "Very Small"},
    {"small", "Small"},
    {"medium", "Medium"},
    {"large", "Large"},
    {"very large", "Very Large"},
    {"Advanced", "Advanced"},
    {"Basic", "Basic"},
};

// The table sits in a std::optional so that a reset can empty it and the next lookup fills it
// again with the translations current at that time.
std::optional<QHash<QString, QString>>& table() {
  static std::optional<QHash<QString, QString>> filled;
  return filled;
}

}  // namespace

const QHash<QString, QString>& settingValueTextTable() {
  std::optional<QHash<QString, QString>>& filled = table();
  // The table is filled only on first use after start or after a reset; later calls return the
  // same table.
  if (!filled) {
    filled.emplace();
    for (const Entry& entry : kEntries) {
      filled->insert(QString::fromLatin1(entry.option),
                     QCoreApplication::translate("settings option", entry.display));
    }
  }
  return *filled;
}

QString settingValueText(const QString& option) {
  // An option missing from the table is shown as its own text.
  return settingValueTextTable().value(option, option);
}

void resetSettingValueTextTable() { table().reset(); }

}  // namespace ravix
