// The window stack's entries and its deliveries to the top window.
#include "WindowStack.h"

#include <QCoreApplication>

#include "CImageDraw.h"
#include "WindowStackEvents.h"

namespace vistrel {

WindowStack::WindowStack(CImageDraw& display) : display_(display) {}

void WindowStack::PushWindowStack(const WindowStackEntry& entry) {
  std::lock_guard lock(mutex_);
  // The entry is stored as given; a push leaves the display's switches as they are.
  entries_.push_back(entry);
}

void WindowStack::PushWindow(QObject* window, const std::atomic<bool>* showsImage,
                             bool onlyShowsImage, const ShownImageSlot* shownImage,
                             bool movesCursor) {
  // The display's current draw-image and overlay switches go into the entry, so popping this entry
  // sets them back to these values, whatever the window changed meanwhile.
  PushWindowStack({window, display_.drawImage(), display_.overlay(), showsImage, onlyShowsImage,
                   shownImage, movesCursor});
}

WindowStackEntry WindowStack::TopWindowStack() const {
  std::lock_guard lock(mutex_);
  // A copy is taken under the lock; an empty stack gives a default entry whose window is null.
  return entries_.empty() ? WindowStackEntry{} : entries_.back();
}

void WindowStack::PopWindowStack() {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return;
  // The switches are restored before the entry is removed, under the same lock.
  display_.SetDrawImage(entries_.back().drawImage);
  display_.SetOverlay(entries_.back().overlay);
  entries_.pop_back();
}

bool WindowStack::empty() const {
  std::lock_guard lock(mutex_);
  return entries_.empty();
}

std::size_t WindowStack::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

bool WindowStack::DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) {
  std::lock_guard lock(mutex_);
  // A null top window counts as no target. postEvent takes ownership of the new event, whose
  // destruction later retires the hand-over.
  if (entries_.empty() || entries_.back().window == nullptr) return false;
  QCoreApplication::postEvent(entries_.back().window, new FrameEvent(handOver));
  return true;
}

bool WindowStack::PostToTop(FrameWindowMessage message) {
  std::lock_guard lock(mutex_);
  if (entries_.empty() || entries_.back().window == nullptr) return false;
  QCoreApplication::postEvent(entries_.back().window, new WindowMessageEvent(message));
  return true;
}

bool WindowStack::WantsImage() {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return false;
  const std::atomic<bool>* shows = entries_.back().showsImage;
  // A null flag means the window always wants the image. The flag is read relaxed, as a plain
  // on/off hint that orders nothing else.
  return shows == nullptr || shows->load(std::memory_order_relaxed);
}

bool WindowStack::PacesImage() {
  std::lock_guard lock(mutex_);
  return !entries_.empty() && entries_.back().onlyShowsImage;
}

std::shared_ptr<const ShownImageSampling> WindowStack::ShownSampling() {
  std::lock_guard lock(mutex_);
  // Only the top window's slot is asked; a window below it that publishes one is not consulted.
  if (entries_.empty() || entries_.back().shownImage == nullptr) return nullptr;
  return entries_.back().shownImage->Latest();
}

bool WindowStack::MovesCursor() {
  std::lock_guard lock(mutex_);
  // An empty stack moves no cursor, and neither does a top entry whose movesCursor is false.
  return !entries_.empty() && entries_.back().movesCursor;
}

}  // namespace vistrel
