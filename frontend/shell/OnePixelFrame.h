// For tests on a display with a window manager: a shown window of the front end left with the
// frame rectangle Qt keeps for a window it met while the manager was still framing it, 1 x 1 at
// the window's corner. Qt takes a frame from the manager's report and keeps it until the window
// next moves; the report of such a frame is written here in the manager's place, and the window
// is moved by 10 px so that Qt takes it.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "EventLoopWaits.h"
#include "ManagerFrameExtents.h"
#include "platform/x11/QtWindowId.h"

namespace ravix {

inline ::testing::AssertionResult holdOnePixelFrame(QWidget& window) {
  const QSize size = window.size();
  if (!platform::x11test::writeManagerFrameExtents(platform::windowIdOf(window),
                                                   {0, 1 - size.width(), 0, 1 - size.height()})) {
    return ::testing::AssertionFailure() << "could not write the window's frame extents";
  }
  window.move(window.pos() + QPoint(10, 10));
  if (!processEventsUntil([&] { return window.frameGeometry().size() == QSize(1, 1); }, 10'000)) {
    return ::testing::AssertionFailure()
           << "Qt did not take the 1 x 1 frame within 10 s; its frame is "
           << window.frameGeometry().width() << " x " << window.frameGeometry().height();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ravix
