// The Eye Tools as the main dialog hosts them: the panel and the user-distance bar (Qt children
// of the dialog), the buttons' pictures, the panel's layout for the compact and tools views, and
// the windows the tools act through: the three zoom boxes (black, green, red; the tools and the
// per-frame update use the first) and the magnifier. It is the panel's host: a button moves the
// cursor through the dialog's mouse input, clicks and clears the tools through the dialog's
// per-frame update at the latest frame's gaze point, and shows the zoom box and the magnifier.
// The panel's other commands are its signals, which the dialog connects.
//
// Ownership: the dialog, the tool state, the options, the languages, the icons given,
// the mouse input and the per-frame update outlive it. Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <array>
#include <cstdint>
#include <memory>

#include "EyeToolsLayout.h"
#include "EyeToolsPanel.h"
#include "ScreenGeometry.h"

class QWidget;

namespace vistrel {

class CZoom;
class EyeToolIcons;
class FrameUpdate;
class MouseInput;
class UserDistanceBar;
class ZoomBox;
struct EyeToolState;
struct Languages;
struct LiveOptions;

class EyeToolsHosting final : public EyeToolsHost {
 public:
  // icons null: the pictures are drawn here. frameUpdate null: the dialog runs frame actions
  // given to it, and the tools' clicks do nothing (clearing the tools still works).
  EyeToolsHosting(QWidget& dialog, const ScreenGeometry& screen, EyeToolState& tools,
                  LiveOptions& frameOptions, const Languages& languages, const EyeToolIcons* icons,
                  MouseInput& mouse, FrameUpdate* frameUpdate);
  ~EyeToolsHosting() override;
  EyeToolsHosting(const EyeToolsHosting&) = delete;
  EyeToolsHosting& operator=(const EyeToolsHosting&) = delete;

  EyeToolsPanel& panel() const { return *panel_; }
  // The buttons' pictures (also the main view's Play/Pause).
  const EyeToolIcons& icons() const { return *icons_; }
  UserDistanceBar& distanceBar() const { return *distanceBar_; }
  // The panel's layout as the compact and tools views use it (after the last ComputeLayout).
  const EyeToolsLayout& layout() const { return layout_; }
  // Lays the panel out again from the options it reads (toolbar size, control modes).
  void ComputeLayout();

  // The gaze point of the latest frame with an image: where a tool pressed by a switch acts.
  void SetGazePoint(LPoint gaze) { gaze_ = gaze; }

  // Zoom box 0, 1 or 2 (black, green, red); null for another index.
  ZoomBox* zoomBox(int index) const;
  CZoom& magnifier() const { return *magnifier_; }
  // Zoom box 1 moved to follow the gaze.
  void MoveZoomBox(LPoint centre);

  // EyeToolsHost.
  void MoveCursorAbsolute(LPoint screen) override;
  LPoint GazePoint() override { return gaze_; }
  void ExecuteClickAt(std::int32_t kind, LPoint target) override;
  void ClearTools() override;
  void ShowZoomBox(bool framed, bool hideCursor) override;
  void HideZoomBox() override;
  void SizeZoomBoxForMagnifier() override;
  void OpenMagnifier(LPoint centre) override;
  bool CloseMagnifierAt(LPoint screen, LPoint& mapped) override;
  void CloseMagnifier() override;

 private:
  ScreenGeometry screen_;
  EyeToolState& tools_;
  LiveOptions& frameOptions_;
  MouseInput& mouse_;
  FrameUpdate* frameUpdate_;
  std::unique_ptr<EyeToolIcons> ownIcons_;
  const EyeToolIcons* icons_ = nullptr;  // the given ones or ownIcons_
  std::array<std::unique_ptr<ZoomBox>, 3> zoomBoxes_;
  std::unique_ptr<CZoom> magnifier_;
  EyeToolsPanel* panel_ = nullptr;          // a Qt child of the dialog
  UserDistanceBar* distanceBar_ = nullptr;  // a Qt child of the dialog
  EyeToolsLayout layout_;
  LPoint gaze_{};
};

}  // namespace vistrel
