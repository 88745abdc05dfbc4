// The profile folders as files: the next free default name for a new profile, the folder a
// profile name stands for and the way to it, and the removal of a profile's folder with
// everything in it.
//
// A profile is a folder inside the profiles folder, and the profiles folder may be shared by
// everyone using the computer, so the removal works on open folder handles (openat, unlinkat) and
// never follows a symbolic link: a link inside a profile, or a profile that is itself a link, is
// removed as a link and what it points to stays as it was, even when an entry is swapped for a
// link while the removal runs. The first entry that cannot be removed ends the removal, and the
// result names it and why.
//
// Qt Core only; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ravix {

// The first of `base`, `base` 2, `base` 3 ... that is not among `existing` (compared exactly,
// as the folder names are). "Profile 2" when "Profile" and "Profile 3" exist.
QString nextFreeProfileName(const QStringList& existing, const QString& base);

// The folder of the profile `name` inside the profiles folder, or nothing when the name is not
// one folder name there (empty, ".", "..", a "/" or "\"): such a name never reaches the file
// system, so neither the profiles folder itself nor anything outside it can be named.
std::optional<QString> profileFolderFor(const QString& name);

// The folder that holds the files of the profile `name` inside `profiles` (the profiles folder,
// which every user of the computer may share): that profile folder, unless a link that another
// user could have put there (platform::linkOfAnotherUserOnTheWay) stands on the way to it or to
// its settings file ("Morvane/Ravix.ini" inside it): such a link would lead the profile's reads
// and writes into a folder of that user's choosing. The profile folder is refused then, and the
// profile's files are kept in a folder of the user's own instead (ownProfileFolder); the log
// says so, naming the link and whose it is, once for each link found. `name` must be acceptable
// (profileFolderFor).
QString reachableProfileFolder(const QString& profiles, const QString& name);

// The folder of the user's own for the profile `name` when its folder in the profiles folder is
// refused: "Morvane/Ravix/profiles/<name>" below the user's settings root (platform::configRoot).
QString ownProfileFolder(const QString& name);

struct FolderRemoval {
  bool removed = false;  // the folder and all its entries are gone (or there was none)
  QString failedPath;    // the first entry that could not be removed (empty when removed)
  QString reason;        // the system's words for why
};

// Removes the folder `path` with all its entries: folders first (each by this same removal), then
// the other entries (files, links, hidden entries alike), then the folder itself. A path that
// does not exist, or names a file, has no folder to remove. A path that is a symbolic link
// loses the link only.
FolderRemoval removeFolderTree(const QString& path);

}  // namespace ravix
