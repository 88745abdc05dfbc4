// The screen size in a build without X11 support: there is no display, so the size is 0 x 0.
#include "ScreenSize.h"

ScreenPixels currentScreenPixels() { return {}; }
