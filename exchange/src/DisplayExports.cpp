// Exports that convert between screen pixels and millimetres on the display. The display's size
// in millimetres is fixed in the block; its size in pixels is the screen's current size. With no
// display (0 x 0 pixels) a conversion from pixels answers 0.0 instead of dividing by zero.
#include "ExchangeState.h"
#include "ScreenSize.h"
#include "SondrelAPI.h"

namespace {

double widthMm() {
  const SharedBlock* block = exchangeState().block();
  return block != nullptr ? block->displayWidthMm : kDisplayWidthMm;
}

double heightMm() {
  const SharedBlock* block = exchangeState().block();
  return block != nullptr ? block->displayHeightMm : kDisplayHeightMm;
}

// numerator x value / denominator, or 0.0 when the denominator is 0.
double scale(double numerator, double value, double denominator) {
  return denominator == 0.0 ? 0.0 : numerator * value / denominator;
}

}  // namespace

double Display_GetSizeXMM() { return widthMm(); }
double Display_GetSizeYMM() { return heightMm(); }
std::int32_t Display_GetSizeXPix() { return currentScreenPixels().widthPix; }
std::int32_t Display_GetSizeYPix() { return currentScreenPixels().heightPix; }

double Display_GetRatio() {
  const ScreenPixels screen = currentScreenPixels();
  return scale(screen.widthPix, 1.0, screen.heightPix);
}

double Display_ToMMX(double xPix) { return scale(widthMm(), xPix, currentScreenPixels().widthPix); }

double Display_ToMMY(double yPix) {
  return scale(heightMm(), yPix, currentScreenPixels().heightPix);
}

double Display_ToPixX(double xMm) { return scale(currentScreenPixels().widthPix, xMm, widthMm()); }

double Display_ToPixY(double yMm) {
  return scale(currentScreenPixels().heightPix, yMm, heightMm());
}
