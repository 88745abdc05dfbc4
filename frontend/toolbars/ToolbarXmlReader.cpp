// The toolbar layout reader.
#include "ToolbarXmlReader.h"

#include <QBuffer>
#include <QFile>
#include <QPixmap>
#include <QtDebug>
#include <cmath>

#include "ProgramFiles.h"
#include "RavixKeyStrokeWidget.h"
#include "RavixToolbarRow.h"
#include "ToolbarRowIcon.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

// Pairs a row ID with its picture's file name; both point at string literals.
struct RowKind {
  const char* id;
  const char* image;
};

// Scanned in order by rowIconImage. An ID not listed here falls back to a file name built from the
// lower-cased ID.
constexpr RowKind kRowKinds[] = {
    {"ACTIVE", "Icon_Application.png"}, {"WINDOWS", "winRowIcon.png"},
    {"SETTINGS", "toolRowIcon.png"},    {"KEYBOARD", "keyboardRowIcon.png"},
    {"MOUSE", "mouseRowIcon.png"},      {"EYE", "eyeRowIcon.png"},
    {"MEDIA", "mediaRowIcon.png"},      {"EDIT", "editRowIcon.png"},
    {"BROWSER", "browserRowIcon.png"},  {"SCROLLING", "Icon_Scroll.png"},
};

// The image file of a row kind, compared exactly as written.
QString rowIconImage(const QString& id) {
  // The comparison is case-sensitive, so "mouse" misses MOUSE. The fallback then gives
  // "./images/mouseRowIcon.png", the same file MOUSE maps to.
  for (const RowKind& kind : kRowKinds) {
    if (id == QLatin1String(kind.id))
      return QStringLiteral("./images/") + QLatin1String(kind.image);
  }
  // Example: "Settings" is not SETTINGS, so it gives "./images/settingsRowIcon.png" rather than
  // the listed toolRowIcon.png.
  return QStringLiteral("./images/") + id.toLower() + QStringLiteral("RowIcon.png");
}

// A row icon on the image at `path` (a missing file gives an empty picture), named after it.
ToolbarRowIcon* rowIcon(const QString& path) {
  // The caller receives the new icon as a raw pointer. The object name records the image path,
  // which the tests read back.
  auto* icon = new ToolbarRowIcon(loadProgramPicture(path));
  icon->setObjectName(path);
  return icon;
}

// Only the case is folded; blanks are not trimmed, so " true" reads as false.
bool isTrue(const QString& text) { return text.toLower() == QLatin1String("true"); }

// Case-insensitive. Any other text, including "RIGHT", an empty string or a misspelling, gives
// kRight.
int edgeOf(const QString& text) {
  const QString edge = text.toUpper();
  if (edge == QLatin1String("LEFT")) return HotSpot::kLeft;
  if (edge == QLatin1String("TOP")) return HotSpot::kTop;
  if (edge == QLatin1String("BOTTOM")) return HotSpot::kBottom;
  return HotSpot::kRight;
}

// Text that setNamedColor does not recognise, such as a name with surrounding blanks, leaves the
// colour invalid, as a default QColor is.
QColor namedColor(const QString& text) {
  QColor color;
  color.setNamedColor(text);
  return color;
}

// Moves each object out of its unique_ptr into a plain list, keeping the order. The vector is then
// emptied, so the receiver alone holds the objects and nothing is deleted twice.
template <typename T>
QList<T*> release(std::vector<std::unique_ptr<T>>& owned) {
  QList<T*> list;
  for (auto& item : owned) list.append(item.release());
  owned.clear();
  return list;
}

}  // namespace

// Holds a tab's rows until its end tag is reached. If the file is cut off first, the rows are
// destroyed with this object when readTab returns.
struct ToolbarXmlReader::TabInProgress {
  std::vector<std::unique_ptr<RavixToolbarRow>> rows;
};

QString LayoutReadError::toString() const {
  return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

ToolbarXmlReader::ToolbarXmlReader(ButtonConditions conditions) : conditions_(conditions) {}

// Resets the layout and the hot-spot count first, so one reader can read several files in turn. At
// the top level only TAB and HOTSPOT start elements are acted on. Any other element, the root
// included, is passed over, but the loop still visits its children, so a TAB or HOTSPOT nested in
// an unknown element is still read.
ToolbarLayout ToolbarXmlReader::read(const QString& path) {
  layout_ = ToolbarLayout{};
  hotSpotsRead_ = 0;
  qDebug() << "READING XML";
  // Read through the one checked route: a FIFO or a device in the layout folder would otherwise
  // hold the interface thread for ever.
  const platform::FileBytes file =
      platform::readRegularFile(QFile::encodeName(path).toStdString(), kMaxLayoutBytes);
  // When the file cannot be read, the layout is returned empty, with line and column 0.
  if (!file) {
    layout_.error = LayoutReadError{
        path, 0, 0,
        QString::fromStdString(platform::describeFileReadError(file.error, kMaxLayoutBytes))};
    qCritical().noquote() << "Cannot read the toolbar layout" << layout_.error->toString();
    return std::move(layout_);
  }
  // The bytes are parsed from an in-memory buffer on this stack frame, so the reader must be
  // detached from it before returning.
  QByteArray bytes = QByteArray::fromStdString(file.bytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  xml_.setDevice(&buffer);
  // Stops at the end of input or at the first parse error. Whatever tabs and hot spots were
  // completed before an error stay in layout_.
  while (!xml_.atEnd() && !xml_.hasError()) {
    xml_.readNext();
    if (!xml_.isStartElement()) continue;
    logAttributes();
    // readTab consumes everything up to the matching </TAB>, so this loop never sees the tab's
    // children.
    if (atStart("TAB")) {
      readTab();
    } else if (atStart("HOTSPOT")) {
      // A hot spot outside any tab is linked to nothing.
      readHotSpot(nullptr, false);
    }
  }
  if (xml_.hasError()) {
    layout_.error =
        LayoutReadError{path, xml_.lineNumber(), xml_.columnNumber(), xml_.errorString()};
    qCritical().noquote() << "XML PARSE ERROR" << layout_.error->toString();
  }
  // Detached because the buffer goes out of scope on return. clear() resets the reader's state for
  // the next read.
  xml_.setDevice(nullptr);
  xml_.clear();
  return std::move(layout_);
}

// Steps one token. It returns false at the end of input, on an error, or at an end tag with the
// given name. It does not count depth, so the first end tag of that name ends the caller's loop.
// The name comparison is case-sensitive.
bool ToolbarXmlReader::advanceWithin(const char* endName) {
  xml_.readNext();
  if (xml_.atEnd() || xml_.hasError()) return false;
  if (xml_.isEndElement() && xml_.name() == QLatin1String(endName)) return false;
  // Attributes are logged for every start element met in the nested loops too, just as at the top
  // level.
  if (xml_.isStartElement()) logAttributes();
  return true;
}

bool ToolbarXmlReader::atStart(const char* name) const {
  return xml_.isStartElement() && xml_.name() == QLatin1String(name);
}

void ToolbarXmlReader::logAttributes() {
  for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
    qWarning().noquote() << "Toolbar layout: attribute" << attribute.name().toString()
                         << "of element" << xml_.name().toString() << "at line" << xml_.lineNumber()
                         << "ignored (the format reads element text only)";
  }
}

// readElementText reads to the current element's end tag. A child element inside the text sets a
// parse error, which the nested-text test expects.
QString ToolbarXmlReader::elementText() { return xml_.readElementText(); }

// The tab is pushed to layout_ at once, so hot spots can link to it and a cut-off tab is still
// returned, without rows.
void ToolbarXmlReader::readTab() {
  qDebug() << "FOUND TAB";
  layout_.tabs.push_back(std::make_unique<RavixToolbarTab>());
  RavixToolbarTab* tab = layout_.tabs.back().get();
  TabInProgress inProgress;
  while (advanceWithin("TAB")) {
    // A hot spot inside a tab is linked to the tab and named after its trimmed colour, e.g.
    // "HS_#0000FF".
    if (atStart("HOTSPOT")) {
      readHotSpot(tab, true);
    } else if (atStart("COLOR")) {
      tab->setColor(namedColor(elementText()));
      const QColor c = tab->color();
      qDebug().noquote()
          << QStringLiteral("set color to %1-%2-%3").arg(c.red()).arg(c.green()).arg(c.blue());
    } else if (atStart("WEIGHT")) {
      // Text that is no number gives a weight of 0.
      tab->setWeight(elementText().toFloat());
      qDebug() << "set weight to " << tab->weight();
    } else if (atStart("ROW")) {
      readRow(inProgress);
    }
  }
  if (xml_.hasError()) return;  // cut off: the tab keeps no rows
  tab->setRows(release(inProgress.rows));
}

// position is the row's 1-based index in its tab, counted after the push: the first row gets 1.
// The buttons are owned here until the row's end tag.
void ToolbarXmlReader::readRow(TabInProgress& tab) {
  tab.rows.push_back(std::make_unique<RavixToolbarRow>());
  RavixToolbarRow& row = *tab.rows.back();
  const int position = static_cast<int>(tab.rows.size());
  std::vector<std::unique_ptr<RavixWidget>> buttons;
  while (advanceWithin("ROW")) {
    if (atStart("ID")) {
      // The later of ID and CUSTOM_ICON decides the row icon, since each calls setRowIcon.
      readRowId(row, position);
    } else if (atStart("HOTSPOT")) {
      readHotSpot(&row, false);
    } else if (atStart("CUSTOM_ICON")) {
      row.setRowIcon(rowIcon(elementText()));
    } else if (atStart("ACTIVE_WINDOW")) {
      const bool active = isTrue(elementText());
      // Only a warning: the flag is still set on the row.
      if (!row.getRowIcon()) {
        qWarning() << "Toolbar layout: ACTIVE_WINDOW before the row's ID at line"
                   << xml_.lineNumber() << "(the row's icon, once made, takes it)";
      }
      row.setActiveWindow(active);
      qDebug() << "set for active window to " << active;
    } else if (atStart("PROCESS_SPECIFIC")) {
      readProcessNames(row);
    } else if (atStart("COLLAPSIBLE")) {
      row.setCollapsible(isTrue(elementText()));
      qDebug() << "set collapsible to " << row.isCollapsible();
    } else if (atStart("BUTTON")) {
      readButton(buttons);
    }
  }
  // When cut off, the local buttons vector destroys the buttons on return.
  if (xml_.hasError()) return;  // cut off: the row keeps no buttons
  if (!row.getRowIcon()) {
    qWarning() << "Toolbar layout: row" << position << "of tab" << layout_.tabs.size()
               << "has no ID: it has no row icon";
  }
  row.setWidgets(release(buttons));
}

// The row name is title_position_hotSpotsRead_. For example, the test's first MOUSE row, read
// after two hot spots, is named "mouse_1_2".
void ToolbarXmlReader::readRowId(RavixToolbarRow& row, int position) {
  const QString id = elementText();
  const QString title = titleFromId(id);
  row.setObjectName(
      QStringLiteral("%1_%2_%3").arg(title.trimmed()).arg(position).arg(hotSpotsRead_));
  qDebug().noquote() << title;
  row.setRowIcon(rowIcon(rowIconImage(id)));
  // The active-window row stays while the desktop is in front (it is not left out for "desktop",
  // as it once was): its hot spot went with it, and with it the way back to a window its minimise
  // button had just hidden. Its buttons leave the desktop alone (Hub's window commands).
  qDebug() << "set row icon";
}

// Only NAME children count. A leading '!' makes the name an exclusion with the '!' removed, e.g.
// "!explorer" excludes "explorer". Names are not trimmed.
void ToolbarXmlReader::readProcessNames(RavixToolbarRow& row) {
  while (advanceWithin("PROCESS_SPECIFIC")) {
    if (!atStart("NAME")) continue;
    const QString name = elementText();
    qDebug().noquote() << name;
    if (name.startsWith(QLatin1Char('!'))) {
      row.addExcludedProcessName(name.mid(1));
    } else {
      row.addProcessName(name);
    }
  }
}

// The button is built when its ID is met, and later elements modify it. reachedEnd stops the loop
// when the argument reading already consumed </BUTTON>; without it, advanceWithin would read on
// into the row.
void ToolbarXmlReader::readButton(std::vector<std::unique_ptr<RavixWidget>>& buttons) {
  std::unique_ptr<RavixWidget> button;
  bool reachedEnd = false;
  while (!reachedEnd && advanceWithin("BUTTON")) {
    if (atStart("ID")) {
      const QString idText = elementText();
      qDebug().noquote() << " - " + titleFromId(idText);
      ButtonArguments arguments;
      const QString upperId = idText.toUpper();
      if (takesArguments(upperId)) reachedEnd = !readButtonArguments(upperId, arguments);
      // A second ID replaces the button, and the unique_ptr deletes the earlier one.
      button = createButton(idText, arguments, conditions_);
    } else if (!button) {
      continue;  // CUSTOM_ICON, CUSTOM_ACTION and HOTSPOT act on the button the ID made
    } else if (atStart("CUSTOM_ICON")) {
      button->setIcon(elementText());
    } else if (atStart("CUSTOM_ACTION")) {
      const QString keys = elementText();
      // Keys reach key-stroke buttons only; any other kind drops them.
      if (auto* keyStroke = qobject_cast<RavixKeyStrokeWidget*>(button.get())) {
        keyStroke->setKeys(keys);
      }
    } else if (atStart("HOTSPOT")) {
      readHotSpot(button.get(), false);
    }
  }
  // A BUTTON without an ID, or one cut off by a parse error, adds nothing to the row.
  if (xml_.hasError() || !button) return;
  buttons.push_back(std::move(button));
}

// Because std::abs(NaN) <= x is false, "nan" and "inf" also take the default. Example: "1000" is
// kept, "1001" logs a warning and gives the default, and "many" gives 0 without a warning.
double ToolbarXmlReader::scrollLines(const QString& text, qint64 line) {
  bool isNumber = false;
  const double lines = text.trimmed().toDouble(&isNumber);
  if (!isNumber) return 0.0;  // text that is no number scrolls nothing, as it always did
  if (std::abs(lines) <= kMaxScrollLines) return lines;
  const double kept = ButtonArguments().lines;
  qWarning().noquote() << QStringLiteral(
                              "Toolbar layout: the scroll button at line %1 has the LINES %2, "
                              "which is not from -%3 to %3; it scrolls %4 lines")
                              .arg(line)
                              .arg(text.trimmed())
                              .arg(kMaxScrollLines)
                              .arg(kept);
  return kept;
}

// Reads on until the argument element for this id. URL and URL64 match in any case, while ALIGN
// and LINES must match exactly. Elements before the argument, such as a CUSTOM_ICON placed between
// the ID and LINES, are passed over without effect.
bool ToolbarXmlReader::readButtonArguments(const QString& upperId, ButtonArguments& arguments) {
  const char* target = upperId == QLatin1String("OPEN_URL")               ? "URL"
                       : upperId == QLatin1String("RESIZE_ACTIVE_WINDOW") ? "ALIGN"
                                                                          : "LINES";
  while (advanceWithin("BUTTON")) {
    // An end tag named like the target, compared case-insensitively, returns true so readButton
    // keeps reading. Any other end tag is skipped.
    if (!xml_.isStartElement()) {
      const QString endName = xml_.name().toString().toUpper();
      if (xml_.isEndElement() &&
          (endName == QLatin1String(target) ||
           (upperId == QLatin1String("OPEN_URL") && endName == QLatin1String("URL64")))) {
        return true;
      }
      continue;
    }
    const QString name = xml_.name().toString();
    if (upperId == QLatin1String("OPEN_URL")) {
      const QString upperName = name.toUpper();
      if (upperName != QLatin1String("URL") && upperName != QLatin1String("URL64")) continue;
      // Program paths and addresses keep their case: file names are case-sensitive here.
      arguments.url = elementText().trimmed();
      // Only the first URL or URL64 is read. A later one falls to readButton's loop, which ignores
      // it.
      arguments.is64 = upperName == QLatin1String("URL64");
      return !xml_.hasError();
    }
    if (name != QLatin1String(target)) continue;
    if (upperId == QLatin1String("RESIZE_ACTIVE_WINDOW")) {
      const ParsedAlignment parsed = parseAlignment(elementText());
      arguments.alignmentText = parsed.text;
      arguments.alignment = parsed.alignment;
    } else {
      arguments.lines = scrollLines(elementText(), xml_.lineNumber());
    }
    // false after a parse error, so readButton stops.
    return !xml_.hasError();
  }
  // </BUTTON> or the end was reached without the argument: the arguments keep their defaults and
  // readButton stops.
  return false;
}

// Counts the hot spot before anything else, so refused ones still advance the count used in row
// names. The line number is that of the HOTSPOT start tag, used in the messages.
void ToolbarXmlReader::readHotSpot(QWidget* link, bool inTab) {
  ++hotSpotsRead_;
  const qint64 line = xml_.lineNumber();
  auto spot = std::make_unique<HotSpot>();
  spot->setLink(link);
  QStringList outOfRange;
  // A fraction of the screen: a number from 0 to 1; text that is no number reads as 0.
  const auto fraction = [&](const char* element) {
    const QString text = elementText().trimmed();
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber) return 0.0;
    if (!(value >= 0.0 && value <= 1.0)) {
      outOfRange << QStringLiteral("%1 %2").arg(QLatin1String(element), text);
      return 0.0;
    }
    return value;
  };
  while (advanceWithin("HOTSPOT")) {
    if (atStart("COLOR")) {
      QString text = elementText();
      // Only tab hot spots trim the colour. Elsewhere the blanks reach setNamedColor and leave the
      // colour invalid.
      if (inTab) {
        text = text.trimmed();
        spot->setObjectName(QStringLiteral("HS_") + text);
      }
      spot->setColor(namedColor(text));
    } else if (atStart("EDGE")) {
      spot->setEdge(edgeOf(elementText()));
    } else if (atStart("POS_PERCENT")) {
      spot->setPosPercent(fraction("POS_PERCENT"));
    } else if (atStart("EDGE_PERCENT")) {
      spot->setEdgePercent(fraction("EDGE_PERCENT"));
    } else if (atStart("ON_SCREEN_PERCENT")) {
      spot->setOnScreenPercent(fraction("ON_SCREEN_PERCENT"));
    } else if (atStart("OFF_SCREEN_PERCENT")) {
      spot->setOffScreenPercent(fraction("OFF_SCREEN_PERCENT"));
    } else if (atStart("OPACITY")) {
      const QString text = elementText().trimmed();
      bool isNumber = false;
      const double opacity = text.toDouble(&isNumber);
      // Text that is no number sets 0. An out-of-range number, NaN included, leaves the current
      // opacity.
      if (!isNumber || (opacity >= 0.0 && opacity <= 1.0)) {
        spot->setOpacity(isNumber ? opacity : 0.0);
      } else {
        qWarning().noquote() << QStringLiteral(
                                    "Toolbar layout: the hot spot at line %1 has the OPACITY %2, "
                                    "which is not from 0 to 1; its opacity stays %3")
                                    .arg(line)
                                    .arg(text)
                                    .arg(spot->opacity());
      }
    } else if (atStart("TRACE")) {
      qDebug() << "FOUND TRACE";
      spot->setTrace(isTrue(elementText()));
    }
  }
  // Along its edge the hot spot must end on the screen, or part of its toolbar could not be shown.
  if (outOfRange.isEmpty() && spot->posPercent() + spot->edgePercent() > 1.0 + 1e-9) {
    // The sum is only checked when each fraction was in range. The tolerance of 1e-9 absorbs
    // rounding, so 0.7 with 0.3 passes while 0.75 with 0.5 is refused.
    outOfRange << QStringLiteral("POS_PERCENT %1 with EDGE_PERCENT %2, which end beyond the screen")
                      .arg(spot->posPercent())
                      .arg(spot->edgePercent());
  }
  // A refused hot spot is destroyed on return and is recorded in refusedEntries as well as in the
  // log.
  if (!outOfRange.isEmpty()) {
    const QString refusal =
        QStringLiteral(
            "the hot spot at line %1 is left out: %2 (each must be a number from 0 to 1)")
            .arg(line)
            .arg(outOfRange.join(QStringLiteral(", ")));
    qCritical().noquote() << "Toolbar layout:" << refusal;
    layout_.refusedEntries << refusal;
    return;
  }
  // Kept hot spots are stored in file order.
  layout_.hotSpots.push_back(std::move(spot));
}

}  // namespace ravix
