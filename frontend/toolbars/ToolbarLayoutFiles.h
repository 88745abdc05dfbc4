// The layout files of the toolbars: the list of "*.xml" files in the program's "xml" folder
// (read once per manager), the choice of the profile's layout file by name, the default layout
// "Basic.xml" written when none exists, and the reading of the chosen file with the default
// layout in its place when the file cannot be read. The person's own file is never written
// over. GUI thread only.
#pragma once

#include <QByteArray>
#include "Settings.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ToolbarXmlReader.h"

namespace ravix {

// The default layout's file name, and the profile key that holds the chosen layout's name.
inline const QString kDefaultLayoutName = QStringLiteral("Basic.xml");
inline const QString kLayoutNameKey = QStringLiteral("Toolbar/xmlName");

// The exact bytes of the default layout file: two toolbars, a left-edge one of three rows and a
// top-edge one with one row for the active window.
QByteArray defaultLayoutText();

class ToolbarLayoutFiles {
 public:
  // `folder`: the program's "xml" folder (resolved against the program's own folder).
  explicit ToolbarLayoutFiles(QString folder);

  // The names of the layout files, sorted by name. Read on first use and then kept, even when
  // files are written later. Creates the folder when missing; an empty folder gets the default
  // layout, whose name is then listed.
  QStringList getXMLFileList();

  // Writes the default layout as "Basic.xml" in the folder, replacing any content. False when the
  // file cannot be written.
  bool createDefaultXMLFile();

  // The layout file to use for `storedName`: the name itself when listed, else the listed name
  // that differs only in letter case, else "Basic.xml" (written first unless listed).
  QString chooseLayoutName(const QString& storedName);

  // chooseLayoutName for the profile's `Toolbar/xmlName` (default "Basic.xml"); a changed name is
  // stored back.
  QString chooseLayoutName(Settings& profile);

  QString pathOf(const QString& name) const;
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
  std::optional<QStringList> files_;
};

// Reads the layout file at `path`. When it cannot be opened or parsed, `tellUser` gets the
// reader's message and the default layout (from memory, not from the folder) is returned in its
// place; what the broken file gave is dropped, so no toolbar is built from half a file.
ToolbarLayout readLayoutOrDefault(ToolbarXmlReader& reader, const QString& path,
                                  const std::function<void(const QString&)>& tellUser);

}  // namespace ravix
