// The settings store as Ravix uses it, on profiles of 2 KB and 1 MB. BM_Press: one iteration is a
// click-method press as the hot key makes it, two keys changed in one SettingsChange on the
// calling thread (the GUI thread in Ravix), then the wait until the new file stands at the
// profile's name; the iteration's time is what the calling thread spent (its stall), the counter
// write_ms the time from the end of the change to the new file at the name, stall_max_ms the
// longest stall of the run. BM_Start: one iteration is the store's start on the profile (its read
// and parse on the calling thread, as at Ravix's start before the event loop runs), then the first
// read of a setting. `taskset -c 7 build/bin/settings_store_bench`.
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <poll.h>

#include "Settings.h"
#include "SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using ravix::Settings;
using ravix::SettingsChange;
using ravix::SettingsStore;

// A profile of about `bytes` bytes: the click-method keys, then groups of ten keys each.
QByteArray profileText(qsizetype bytes) {
  QByteArray text =
      "[Blink]\nenable_blink_click=true\n\n[Eye_Dwell]\nenable_eye_dwell_click=false\n";
  for (int group = 0; text.size() < bytes; ++group) {
    text += "\n[Group" + QByteArray::number(group) + "]\n";
    for (int key = 0; key < 10; ++key) {
      text += "key" + QByteArray::number(key) + "=value of key " + QByteArray::number(key) +
              " in group " + QByteArray::number(group) + '\n';
    }
  }
  return text;
}

// A profile file of its own, written before the store follows it.
struct ProfileFile {
  explicit ProfileFile(qsizetype bytes) {
    path = folder.filePath(QStringLiteral("Morvane/Ravix.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(profileText(bytes));
  }
  QTemporaryDir folder;
  QString path;
};

// Waits (at most 5 s) for a file renamed to the name `name` in the folder `watch` watches.
bool waitForNewFile(int watch, const QByteArray& name) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  alignas(inotify_event) std::array<char, 4096> buffer{};
  while (Clock::now() < end) {
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    for (ssize_t got; (got = ::read(watch, buffer.data(), buffer.size())) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->len > 0 && name == event->name) return true;
      }
    }
  }
  return false;
}

void BM_Press(benchmark::State& state) {
  SettingsStore::instance().forgetAll();
  const ProfileFile profile(state.range(0));
  SettingsStore::instance().follow(profile.path, SettingsStore::Use::Profile);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ::inotify_add_watch(watch, QFile::encodeName(QFileInfo(profile.path).absolutePath()).constData(),
                      IN_MOVED_TO);
  bool blink = true;
  double writeMs = 0;
  double stallMaxMs = 0;
  for (auto _ : state) {
    blink = !blink;
    const Clock::time_point start = Clock::now();
    {
      const SettingsChange change;
      Settings(profile.path).setValue(QStringLiteral("Blink/enable_blink_click"), blink);
      Settings(profile.path).setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), !blink);
    }
    const Clock::time_point changed = Clock::now();
    if (!waitForNewFile(watch, "Ravix.ini")) state.SkipWithError("no write within 5 s");
    const Clock::time_point written = Clock::now();
    const double stallMs = std::chrono::duration<double, std::milli>(changed - start).count();
    stallMaxMs = std::max(stallMaxMs, stallMs);
    writeMs += std::chrono::duration<double, std::milli>(written - changed).count();
    state.SetIterationTime(std::chrono::duration<double>(changed - start).count());
  }
  ::close(watch);
  state.counters["write_ms"] = benchmark::Counter(writeMs, benchmark::Counter::kAvgIterations);
  state.counters["stall_max_ms"] = stallMaxMs;
  SettingsStore::instance().forgetAll();
}
BENCHMARK(BM_Press)
    ->Arg(2 << 10)
    ->Arg(1 << 20)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Start(benchmark::State& state) {
  const ProfileFile profile(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    SettingsStore::instance().forgetAll();
    state.ResumeTiming();
    SettingsStore::instance().follow(profile.path, SettingsStore::Use::Profile);
    benchmark::DoNotOptimize(
        Settings(profile.path).value(QStringLiteral("Blink/enable_blink_click")));
  }
  SettingsStore::instance().forgetAll();
}
BENCHMARK(BM_Start)->Arg(2 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
