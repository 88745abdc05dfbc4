// The toolbar layout file as the simulated user reads it.
#include "ToolbarLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamReader>

namespace eyesim::driver {
namespace {

// Text is trimmed and upper-cased before matching, so " left " gives Left; any other text, the
// empty string included, falls to Right, which is also LayoutHotSpot's default edge.
ScreenEdge edgeOf(const QString& text) {
  const QString edge = text.trimmed().toUpper();
  if (edge == QLatin1String("LEFT")) return ScreenEdge::Left;
  if (edge == QLatin1String("TOP")) return ScreenEdge::Top;
  if (edge == QLatin1String("BOTTOM")) return ScreenEdge::Bottom;
  return ScreenEdge::Right;
}

// The stop test of every reader loop below: each loop ends once the reader stands on its own
// element's end tag.
bool isEnd(const QXmlStreamReader& xml, QLatin1String name) {
  return xml.isEndElement() && xml.name() == name;
}

LayoutHotSpot readHotSpot(QXmlStreamReader& xml) {
  LayoutHotSpot spot;
  while (!xml.atEnd() && !isEnd(xml, QLatin1String("HOTSPOT"))) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QString name = xml.name().toString();
    if (name == QLatin1String("EDGE")) {
      spot.edge = edgeOf(xml.readElementText());
    } else if (name == QLatin1String("POS_PERCENT")) {
      spot.posPercent = xml.readElementText().toDouble();
    } else if (name == QLatin1String("EDGE_PERCENT")) {
      spot.edgePercent = xml.readElementText().toDouble();
    } else if (name == QLatin1String("OFF_SCREEN_PERCENT")) {
      spot.offScreenPercent = xml.readElementText().toDouble();
    }
  }
  return spot;
}

std::string readButtonId(QXmlStreamReader& xml) {
  std::string id;
  // Only ID children count, and a later ID replaces an earlier one; a button with no ID returns an
  // empty id, which readRow drops.
  while (!xml.atEnd() && !isEnd(xml, QLatin1String("BUTTON"))) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("ID")) {
      id = xml.readElementText().trimmed().toStdString();
    }
  }
  return id;
}

LayoutRow readRow(QXmlStreamReader& xml) {
  LayoutRow row;
  // The row's buttons keep the order of the BUTTON elements in the file.
  while (!xml.atEnd() && !isEnd(xml, QLatin1String("ROW"))) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("ID")) {
      row.id = xml.readElementText().trimmed().toStdString();
    } else if (xml.name() == QLatin1String("BUTTON")) {
      // A button without an id makes no button on the toolbar.
      std::string id = readButtonId(xml);
      if (!id.empty()) row.buttonIds.push_back(std::move(id));
    }
  }
  return row;
}

LayoutTab readTab(QXmlStreamReader& xml) {
  LayoutTab tab;
  while (!xml.atEnd() && !isEnd(xml, QLatin1String("TAB"))) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("HOTSPOT")) {
      const LayoutHotSpot spot = readHotSpot(xml);
      // Only the first HOTSPOT of a tab is kept; later ones are still read through to their end
      // tags so the reader moves past them.
      if (!tab.hotSpot) tab.hotSpot = spot;
    } else if (xml.name() == QLatin1String("ROW")) {
      tab.rows.push_back(readRow(xml));
    }
  }
  return tab;
}

}  // namespace

// Tabs, rows and buttons are scanned in file order, so the result is the first match; the tab
// index still counts tabs without a hot spot. Example: "x" as the third button of the second row
// of the first tab gives {0, 1, 2}.
std::optional<ButtonPlace> ToolbarLayout::find(const std::string& id) const {
  for (int t = 0; t < static_cast<int>(tabs.size()); ++t) {
    if (!tabs[t].hotSpot) continue;
    const auto& rows = tabs[t].rows;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const auto& buttons = rows[r].buttonIds;
      for (int b = 0; b < static_cast<int>(buttons.size()); ++b) {
        if (buttons[b] == id) return ButtonPlace{t, r, b};
      }
    }
  }
  return std::nullopt;
}

std::optional<ToolbarLayout> parseToolbarLayout(const std::string& text) {
  QXmlStreamReader xml(QByteArray::fromStdString(text));
  ToolbarLayout layout;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("TAB")) {
      layout.tabs.push_back(readTab(xml));
    }
  }
  // A reader error anywhere, even after some tabs were read, discards the whole layout.
  if (xml.hasError()) return std::nullopt;
  return layout;
}

std::optional<ToolbarLayout> readToolbarLayout(const std::string& path) {
  // A layout is a small regular file; anything else (a FIFO would block the open) is refused.
  constexpr qint64 kMostBytes = 1 << 20;
  const QFileInfo info(QString::fromStdString(path));
  // The size is checked before the open, and read(kMostBytes) still caps the text at 1 MiB if the
  // file grew in between.
  if (!info.isFile() || info.size() > kMostBytes) return std::nullopt;
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return parseToolbarLayout(file.read(kMostBytes).toStdString());
}

}  // namespace eyesim::driver
