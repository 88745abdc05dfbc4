// The Eye Tools as the main dialog hosts them (see EyeToolsHosting.h).
#include "EyeToolsHosting.h"

#include "CZoom.h"
#include "EyeToolIcons.h"
#include "EyeToolState.h"
#include "FrameUpdate.h"
#include "MouseInput.h"
#include "UserDistanceBar.h"
#include "ZoomBox.h"
#include "ZoomGeometry.h"

namespace vistrel {
namespace {

// Copies only the screen's pixel and millimetre extents into the DisplayMetrics that the zoom-size
// and magnifier code take; every other field keeps its default.
DisplayMetrics Metrics(const ScreenGeometry& screen) {
  DisplayMetrics d;
  d.widthPix = screen.widthPix;
  d.heightPix = screen.heightPix;
  d.widthMm = screen.widthMm;
  d.heightMm = screen.heightMm;
  return d;
}

}  // namespace

// The icons are settled before the panel is built because the panel is handed *icons by reference,
// and the three zoom boxes and the magnifier exist before the panel that can ask for them.
EyeToolsHosting::EyeToolsHosting(QWidget& dialog, const ScreenGeometry& screen, EyeToolState& tools,
                                 LiveOptions& frameOptions, const Languages& languages,
                                 const EyeToolIcons* icons, MouseInput& mouse,
                                 FrameUpdate* frameUpdate)
    : screen_(screen),
      tools_(tools),
      frameOptions_(frameOptions),
      mouse_(mouse),
      frameUpdate_(frameUpdate) {
  // The three zoom boxes, black, green and red, and the magnifier, all created hidden.
  const std::uint8_t colours[3][2] = {{0, 0}, {0, 255}, {255, 0}};
  for (std::size_t i = 0; i < zoomBoxes_.size(); ++i) {
    // Box i takes row i of colours, so box 0 is the one that MoveZoomBox, ShowZoomBox, HideZoomBox
    // and SizeZoomBoxForMagnifier act on.
    zoomBoxes_[i] = std::make_unique<ZoomBox>(colours[i][0], colours[i][1]);
  }
  // A window of the dialog's, so that it takes clicks while the dialog runs modally.
  magnifier_ = std::make_unique<CZoom>(&dialog);

  // With no icons given, a set owned here is made; icons_ then points into ownIcons_, which lives
  // as long as the hosting, so the panel's reference stays valid.
  if (icons == nullptr) {
    ownIcons_ = std::make_unique<EyeToolIcons>();
    icons = ownIcons_.get();
  }
  icons_ = icons;
  // The lambdas capture the screen geometry by value, so the panel's millimetre-to-pixel
  // conversions do not depend on the constructor's argument outliving it.
  const MmToPix toPix{[screen](double mm) { return screen.ToPixX(mm); },
                      [screen](double mm) { return screen.ToPixY(mm); }};
  // The panel and the distance bar are Qt children of the dialog, which deletes them; both start
  // hidden until the dialog shows them.
  panel_ = new EyeToolsPanel(*this, tools_, frameOptions_, languages, *icons, toPix, &dialog);
  panel_->hide();
  distanceBar_ = new UserDistanceBar(screen.NearestPixX(3.0), &dialog);
  distanceBar_->hide();
}

// The panel (a Qt child of the dialog) goes with the dialog, after the hosting.
EyeToolsHosting::~EyeToolsHosting() = default;

// ApplyLayout runs first so the copy kept in layout_ reflects the current options; it stays stale
// until the next call.
void EyeToolsHosting::ComputeLayout() {
  panel_->ApplyLayout();
  layout_ = panel_->layout();
}

ZoomBox* EyeToolsHosting::zoomBox(int index) const {
  if (index < 0 || index >= static_cast<int>(zoomBoxes_.size())) return nullptr;
  return zoomBoxes_[static_cast<std::size_t>(index)].get();
}

void EyeToolsHosting::MoveZoomBox(LPoint centre) { zoomBoxes_[0]->MoveCentre(centre.x, centre.y); }

// The cursor-movement option is read on every call, so a change to it takes effect on the next
// move.
void EyeToolsHosting::MoveCursorAbsolute(LPoint screen) {
  mouse_.MoveCursorAbsolute(screen, frameOptions_.processing.Processing_EnableCursorMovement);
}

void EyeToolsHosting::ExecuteClickAt(std::int32_t kind, LPoint target) {
  if (frameUpdate_ != nullptr) frameUpdate_->ExecuteClickAt(kind, target, gaze_);
}

// With a per-frame update, clearing goes only through it at the current gaze point and returns
// early; the tool state and idle pictures are handled here only without one.
void EyeToolsHosting::ClearTools() {
  if (frameUpdate_ != nullptr) {
    // Releases a button that a drag holds down before the tools go idle.
    frameUpdate_->ClearTools(gaze_);
    return;
  }
  tools_.Clear();
  panel_->ShowIdleToolImages();
}

void EyeToolsHosting::ShowZoomBox(bool framed, bool hideCursor) {
  zoomBoxes_[0]->ShowBox(framed, hideCursor);
}

void EyeToolsHosting::HideZoomBox() { zoomBoxes_[0]->HideBox(); }

// The frame width is 6.5 mm converted to pixels and truncated toward zero (24.6 becomes 24); the
// source sizes follow the current zoom factor.
void EyeToolsHosting::SizeZoomBoxForMagnifier() {
  const DisplayMetrics display = Metrics(screen_);
  const int factor = frameOptions_.clicking.Click_ZoomFactor;
  const ZoomSizes sizes =
      ComputeZoomSizes(MagnifierSourceWidthMm(display, factor), display, factor);
  zoomBoxes_[0]->SetSizes(static_cast<int>(screen_.ToPixX(6.5)), sizes.sourceWidthPix,
                          sizes.sourceHeightPix);
}

void EyeToolsHosting::OpenMagnifier(LPoint centre) {
  magnifier_->Open(centre, frameOptions_.clicking.Click_ZoomFactor, Metrics(screen_));
}

// The point is mapped before the magnifier closes, and it closes either way; mapped is written
// only when the point fell inside, otherwise the caller's value is left and false returned.
bool EyeToolsHosting::CloseMagnifierAt(LPoint screen, LPoint& mapped) {
  LPoint source{};
  const bool inside = magnifier_->MapToScreen(screen, source);
  magnifier_->Close();
  if (inside) mapped = source;
  return inside;
}

void EyeToolsHosting::CloseMagnifier() { magnifier_->Close(); }

}  // namespace vistrel
