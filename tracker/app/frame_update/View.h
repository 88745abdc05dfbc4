// The views of the main dialog: the captioned main view, minimised from a corner view, the
// compact view (live image and user-distance bar in a screen corner) and the tools view (the Eye
// Tools panel in a screen corner). The per-frame update and the dialog both act by the view.
#pragma once

#include <cstdint>

namespace vistrel {

enum class View : std::int32_t {
  kMain = 0,
  kMinimised = 1,  // minimised from a corner view; restoring brings that view back
  kCompact = 2,
  kTools = 3,
};

// The compact and tools views sit in a screen corner without caption and never take the focus.
constexpr bool IsCornerView(View view) { return view == View::kCompact || view == View::kTools; }

}  // namespace vistrel
