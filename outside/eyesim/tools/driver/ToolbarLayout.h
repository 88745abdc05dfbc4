// What the simulated user knows of the front end's toolbars: the layout file that ships with the
// front end, read as a person reads it (which edge each tab's hot spot sits on, where along it,
// and which buttons each row holds, in order). Only the few elements a person needs are read;
// everything else in the file is passed over. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eyesim::driver {

enum class ScreenEdge { Left, Right, Top, Bottom };

// A tab's hot spot; fractions of the screen as the layout gives them (along the edge: of the
// screen's height for the left and right edges, of its width for the top and bottom ones; across
// the edge: the other way round).
struct LayoutHotSpot {
  ScreenEdge edge = ScreenEdge::Right;
  double posPercent = 0.0;
  double edgePercent = 0.0;
  double offScreenPercent = 0.0;
};

struct LayoutRow {
  std::string id;
  std::vector<std::string> buttonIds;
};

struct LayoutTab {
  std::optional<LayoutHotSpot> hotSpot;
  std::vector<LayoutRow> rows;
};

// Where a button stands in the layout.
struct ButtonPlace {
  int tab = 0;
  int row = 0;
  int button = 0;
};

struct ToolbarLayout {
  std::vector<LayoutTab> tabs;

  // The first button with `id` on a tab that has a hot spot; nothing when there is none.
  std::optional<ButtonPlace> find(const std::string& id) const;
};

// Reads the layout file at `path`; nothing when it is not a regular file of at most 1 MiB, cannot
// be read or is not well-formed XML.
std::optional<ToolbarLayout> readToolbarLayout(const std::string& path);

// The same, from the file's text.
std::optional<ToolbarLayout> parseToolbarLayout(const std::string& text);

}  // namespace eyesim::driver
