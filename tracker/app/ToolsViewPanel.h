// What the main window asks of the Eye Tools panel in its tools view: show itself in the
// view, hide, follow the click method, re-apply its images, take help-mode points and keep the
// zoom lock. The program's Eye Tools panel (EyeToolsPanel) joins through it; until then
// StandInToolsView shows no buttons.
//
// Threads: user-interface thread only.
#pragma once

#include <QPoint>
#include <cstdint>

#include "app/EyeToolsLayout.h"
#include "app/LiveOptions.h"

class QWidget;

namespace vistrel {

class ToolsViewPanel {
 public:
  virtual ~ToolsViewPanel() = default;
  // Creates the panel's buttons as hidden children of the main window.
  virtual void Create(QWidget* mainWindow) = 0;
  // Shows every button at its cell, shown, disabled or hidden by its DisableControls value.
  virtual void ShowInToolsView(const EyeToolsLayout& layout, const LiveOptions& options) = 0;
  // Hides every button and the help panel.
  virtual void HideAll() = 0;
  // The Blink Click and Dwell Click images of a click method.
  virtual void SetClickMethodImages(std::int32_t clickMethod) = 0;
  // Every button's image again at the button's current size.
  virtual void ReapplyImages() = 0;
  // In help mode: shows the help of the area under the screen point and takes it.
  virtual bool ShowToolHelp(QPoint screenPoint) = 0;
  virtual bool helpMode() const = 0;
  // The zoom lock kept in the start-up file.
  virtual bool zoomLock() const = 0;
  virtual void SetZoomLock(bool on) = 0;
};

// The panel until the Eye Tools join the main window: no buttons, no help, the zoom lock kept
// as a value.
class StandInToolsView : public ToolsViewPanel {
 public:
  void Create(QWidget*) override {}
  void ShowInToolsView(const EyeToolsLayout&, const LiveOptions&) override {}
  void HideAll() override {}
  void SetClickMethodImages(std::int32_t) override {}
  void ReapplyImages() override {}
  bool ShowToolHelp(QPoint) override { return false; }
  bool helpMode() const override { return false; }
  bool zoomLock() const override { return zoomLock_; }
  void SetZoomLock(bool on) override { zoomLock_ = on; }

 private:
  bool zoomLock_ = false;
};

}  // namespace vistrel
