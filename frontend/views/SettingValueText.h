// The option display table of the setting editors: from a stored option text ("true",
// "very small", ...) to the translated text an editor shows ("True", "Very Small"), translation
// context "settings option". One table for every editor, filled on first use; options not in the
// table are shown as they are.
//
// GUI thread (translations are read when the table is filled).
#pragma once

#include <QHash>
#include <QString>

namespace ravix {

// The whole table.
const QHash<QString, QString>& settingValueTextTable();

// The display text of `option`: its entry in the table, else the option itself.
QString settingValueText(const QString& option);

// Forgets the table, so the next use translates it afresh (a new pass of the restart loop may
// run with another language).
void resetSettingValueTextTable();

}  // namespace ravix
