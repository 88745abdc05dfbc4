// The reader of toolbar layout files: an XML pull parser that turns one layout file into tabs,
// rows, row icons, buttons and hot spots, wired to each other. The format is edited by hand, so
// the reader is forgiving: unknown elements are passed over (the elements inside them still
// count), unknown attributes are logged and ignored, missing elements leave defaults, and an
// unknown button id still gives a working (key-stroke) button. A file that cannot be opened or
// parsed gives an error naming the file, line and column; what was read before a parse error
// is kept (a tab or row receives its rows or buttons only at its end tag).
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ButtonIds.h"
#include "HotSpot.h"
#include "RavixToolbarTab.h"

namespace ravix {

class RavixToolbarRow;

// The largest layout file read; a layout is a few kilobytes of hand-edited XML.
inline constexpr std::uint64_t kMaxLayoutBytes = 4 << 20;

// Why a layout file could not be read to its end.
struct LayoutReadError {
  QString file;
  qint64 line = 0;    // 0 when the file could not be opened
  qint64 column = 0;  // 0 when the file could not be opened
  QString message;
  // "FILE:LINE:COLUMN: MESSAGE", as the log shows it.
  QString toString() const;
};

// What one layout file gives: the tabs and the hot spots in file order (owned here until the
// toolbar manager takes them), and the error that ended the reading early, if any.
struct ToolbarLayout {
  std::vector<std::unique_ptr<RavixToolbarTab>> tabs;
  std::vector<std::unique_ptr<HotSpot>> hotSpots;
  std::optional<LayoutReadError> error;
  // Entries left out because they would place a hot spot or its toolbar off the screen (a NaN,
  // infinite or out-of-range fraction), each said in a line for the log and the person; the rest
  // of the layout is read.
  QStringList refusedEntries;
};

class ToolbarXmlReader {
 public:
  explicit ToolbarXmlReader(ButtonConditions conditions = {});

  // Reads the layout file at `path` (the caller resolves "./xml/" against the program folder).
  // Never throws; see LayoutReadError for failures.
  ToolbarLayout read(const QString& path);

  static QString titleFromId(const QString& id) { return ravix::titleFromId(id); }

  // The most lines a scroll button's LINES may ask for, either way.
  static constexpr double kMaxScrollLines = 1000.0;

 private:
  struct TabInProgress;
  bool advanceWithin(const char* endName);
  bool atStart(const char* name) const;
  void logAttributes();
  QString elementText();
  void readTab();
  void readRow(TabInProgress& tab);
  void readRowId(RavixToolbarRow& row, int position);
  void readProcessNames(RavixToolbarRow& row);
  void readButton(std::vector<std::unique_ptr<RavixWidget>>& buttons);
  // Reads on for an id's arguments; false when it reached the BUTTON's end (or an error).
  bool readButtonArguments(const QString& upperId, ButtonArguments& arguments);
  void readHotSpot(QWidget* link, bool inTab);
  // A scroll button's LINES `text` at `line`: 0 for text that is no number; a number beyond
  // +-kMaxScrollLines (1e300, inf) gives the default lines, logged.
  static double scrollLines(const QString& text, qint64 line);

  ButtonConditions conditions_;
  QXmlStreamReader xml_;
  ToolbarLayout layout_;
  // Hot spots met so far in the file, refused ones included: part of the rows' stored names.
  int hotSpotsRead_ = 0;
};

}  // namespace ravix
