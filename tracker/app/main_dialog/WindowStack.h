// The window stack: which window receives the frame thread's frames. The main window is its
// bottom entry for its whole life; each modal window opened over it (calibration dialogs,
// full-size image window, settings sheet) pushes itself when it opens and pops itself when it
// closes. An entry also keeps the camera image display's two switches as they were when its
// window opened; popping the entry gives them back, so the window below gets its own display
// settings again.
//
// The frame thread reads the top entry for every frame and the option pull posts to it; push
// and pop run on the user-interface thread. One lock guards the container, and an event is
// posted to the top window while the lock is held, so a window that pops itself before it is
// destroyed never receives an event after its destruction.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "FrameThreadLinks.h"
#include "ShownImage.h"

namespace vistrel {

class CImageDraw;

struct WindowStackEntry {
  // Receives FrameEvent and WindowMessageEvent. Not owned; the window pops its entry before it
  // is destroyed.
  QObject* window = nullptr;
  std::uint8_t drawImage = 1;  // the display's draw-image switch when the window opened
  std::int32_t overlay = 1;    // the display's overlay switch when the window opened
  // Set by the window while it shows the frame's image; null: the window always wants it. Not
  // owned; lives as long as the window.
  const std::atomic<bool>* showsImage = nullptr;
  // The window only shows the frame's image and keeps nothing of it (FrameTarget::PacesImage),
  // and has nothing to do with a quiet frame (FrameTarget::SkipsQuietFrames): the main window.
  bool onlyShowsImage = false;
  // Where the window publishes how it shows the image (the frame thread then makes it at that
  // size); null: it gets whole frames. Not owned; lives as long as the window.
  const ShownImageSlot* shownImage = nullptr;
  // The window passes its frames on to the main window's cursor operations; false: it keeps the
  // cursor still (the calibration target screen), and the frame thread moves none.
  bool movesCursor = true;
};

class WindowStack : public FrameTarget {
 public:
  // display: whose switches a pop restores; not owned.
  explicit WindowStack(CImageDraw& display);
  WindowStack(const WindowStack&) = delete;
  WindowStack& operator=(const WindowStack&) = delete;

  // Appends the entry (user-interface thread).
  void PushWindowStack(const WindowStackEntry& entry);
  // Pushes the window with the display's switches as they are now; showsImage, onlyShowsImage,
  // shownImage and movesCursor as in WindowStackEntry.
  void PushWindow(QObject* window, const std::atomic<bool>* showsImage = nullptr,
                  bool onlyShowsImage = false, const ShownImageSlot* shownImage = nullptr,
                  bool movesCursor = true);
  // The back entry; an empty entry when the stack is empty.
  WindowStackEntry TopWindowStack() const;
  // Restores the back entry's switches into the display and removes it; nothing when empty
  // (user-interface thread).
  void PopWindowStack();
  bool empty() const;
  std::size_t size() const;

  // FrameTarget (frame thread).
  bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override;
  bool PostToTop(FrameWindowMessage message) override;
  bool WantsImage() override;
  bool PacesImage() override;
  bool SkipsQuietFrames() override { return PacesImage(); }
  // The windows' handlers read the image through FrameHandOver::Image.
  bool ImageMayFollow() override { return true; }
  std::shared_ptr<const ShownImageSampling> ShownSampling() override;
  // False while the stack is empty or its top window keeps the cursor still.
  bool MovesCursor() override;

 private:
  CImageDraw& display_;
  mutable std::mutex mutex_;
  std::deque<WindowStackEntry> entries_;
};

}  // namespace vistrel
