// The control channel's shared section and its sequence lock: a writer makes the sequence odd,
// changes the fields and makes it even again; a reader copies the fields between two equal even
// readings. Every field is loaded with acquire and stored with release, which orders the field
// accesses against the sequence without separate fences (which ThreadSanitizer cannot model),
// so readers never see torn values.
#include "eyesim/ControlChannel.h"

#include <atomic>
#include <thread>

#include "platform/Clock.h"
#include "platform/SharedSection.h"

namespace eyesim {

// Owns the mapped section; ControlChannel keeps it alive through a unique_ptr, so block_ stays
// valid for the channel's lifetime.
class ControlChannel::Section {
 public:
  explicit Section(platform::SharedSection s) : section(std::move(s)) {}
  platform::SharedSection section;
};

namespace {

// std::atomic_ref needs a non-const object, hence the const_cast. Each field must meet
// atomic_ref's alignment for its type.
template <typename T>
T load(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}

template <typename T>
void store(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

}  // namespace

// Returns null when the section cannot be created or opened; the section is sized for one
// ControlBlock.
std::unique_ptr<ControlChannel> ControlChannel::open() {
  platform::SharedSection s =
      platform::SharedSection::createOrOpen(kControlSectionName, sizeof(ControlBlock));
  if (!s.isValid()) return nullptr;
  return std::unique_ptr<ControlChannel>(
      new ControlChannel(std::make_unique<Section>(std::move(s))));
}

// block_ is a view into the shared mapping that section_ owns.
ControlChannel::ControlChannel(std::unique_ptr<Section> section)
    : section_(std::move(section)),
      block_(reinterpret_cast<ControlBlock*>(section_->section.data())) {}

ControlChannel::~ControlChannel() = default;

// An odd sequence means a write is in progress, so the fields are skipped. A snapshot is returned
// only if the sequence is unchanged after copying. After 65 failed attempts, each retry yields
// first.
ControlCommand ControlChannel::read() const {
  std::atomic_ref<std::uint32_t> sequence(block_->sequence);
  for (int attempt = 0;; ++attempt) {
    const std::uint32_t before = sequence.load(std::memory_order_acquire);
    if ((before & 1u) == 0) {
      ControlCommand c;
      c.lookAtPoint = load(block_->lookMode) == 1;
      c.gazePix = {load(block_->lookXPix), load(block_->lookYPix)};
      c.lookGeneration = load(block_->lookGeneration);
      c.closeFromMs = load(block_->closeFromMs);
      c.closeUntilMs = load(block_->closeUntilMs);
      c.holdHead = load(block_->headMode) == 1;
      c.headOffsetMm = {load(block_->headOffsetMm[0]), load(block_->headOffsetMm[1]),
                        load(block_->headOffsetMm[2])};
      if (sequence.load(std::memory_order_acquire) == before) return c;
    }
    if (attempt > 64) std::this_thread::yield();
  }
}

// The compare-exchange from even to even+1 admits one writer at a time, also across processes. A
// failed or spurious compare_exchange_weak retries after a yield. After the change the sequence
// becomes even+2, e.g. 4 becomes 5 during the change and then 6.
template <typename Change>
void ControlChannel::write(Change change) {
  std::atomic_ref<std::uint32_t> sequence(block_->sequence);
  std::uint32_t even = sequence.load(std::memory_order_relaxed);
  for (;;) {
    if ((even & 1u) == 0 &&
        sequence.compare_exchange_weak(even, even + 1, std::memory_order_acquire)) {
      break;
    }
    std::this_thread::yield();
    even = sequence.load(std::memory_order_relaxed);
  }
  change(*block_);
  sequence.store(even + 2, std::memory_order_release);
}

// Bumping lookGeneration lets a reader tell a new request apart from an old one, even for the same
// point.
void ControlChannel::lookAt(double xPix, double yPix) {
  write([&](ControlBlock& b) {
    store(b.lookXPix, xPix);
    store(b.lookYPix, yPix);
    store(b.lookMode, 1u);
    store(b.lookGeneration, load(b.lookGeneration) + 1u);
  });
}

// The generation is bumped here too, so switching back to the scenario is seen as a new request.
void ControlChannel::followScenario() {
  write([](ControlBlock& b) {
    store(b.lookMode, 0u);
    store(b.lookGeneration, load(b.lookGeneration) + 1u);
  });
}

// The time is taken before the lock. A duration of zero or less makes closeUntilMs equal
// closeFromMs.
void ControlChannel::closeEyes(double durationMs) {
  const double now = platform::nowMs();
  write([&](ControlBlock& b) {
    store(b.closeFromMs, now);
    store(b.closeUntilMs, now + (durationMs > 0.0 ? durationMs : 0.0));
  });
}

// The offset is written before headMode, all inside one write, so a reader never sees the mode
// without its offset.
void ControlChannel::holdHead(Vec3 offsetMm) {
  write([&](ControlBlock& b) {
    store(b.headOffsetMm[0], offsetMm.x);
    store(b.headOffsetMm[1], offsetMm.y);
    store(b.headOffsetMm[2], offsetMm.z);
    store(b.headMode, 1u);
  });
}

void ControlChannel::releaseHead() {
  write([](ControlBlock& b) { store(b.headMode, 0u); });
}

// Counted outside the sequence lock with one atomic add; the count wraps after 2^32 frames.
void ControlChannel::countFrameFilmed() {
  std::atomic_ref<std::uint32_t>(block_->framesFilmed).fetch_add(1u, std::memory_order_release);
}

std::uint32_t ControlChannel::framesFilmed() const {
  return load(block_->framesFilmed);
}

}  // namespace eyesim
