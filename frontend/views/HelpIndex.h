// The help pages' start page: "index.html" in the language's sub-folder of the help folder, or,
// when that folder has none, the help folder's own. Nothing outside the help folder is ever
// opened (with no language sub-folder the help folder is the last place looked at).
//
// Threads: any for findHelpIndex; openHelpIndex on the thread that may open windows (GUI).
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace ravix {

// The absolute path of the start page, or empty when neither place holds one.
std::optional<QString> findHelpIndex(const QString& helpFolder, const QString& languageFolder);

// Opens the start page's file address (QUrl::fromLocalFile) with `open`; without a start page
// logs "Can't find ./doc/index.html... help docs unavailable" and opens nothing. True when a page
// was handed to `open` and it answered true.
bool openHelpIndex(const QString& helpFolder, const QString& languageFolder,
                   const std::function<bool(const QUrl&)>& open);

}  // namespace ravix
