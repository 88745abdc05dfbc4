// The settings store as Ravix uses it, on profiles of 2 KB and 1 MB. BM_Press: one iteration is a
// click-method press as the hot key makes it, two keys changed in one SettingsChange on the
// calling thread (the GUI thread in Ravix), then the wait until the new file stands at the
// profile's name; the iteration's time is what the calling thread spent (its stall), the counter
// write_ms the time from the end of the change to the new file at the name, stall_max_ms the
// longest stall of the run (stall_max_cpu_ms the processor time it took), waited_max_ms the
// longest of the calls in which the thread waited (for the store's lock, say) rather than only
// lost the processor to a busy machine. BM_Start:
// one iteration is the store's start on the profile (its read and parse on the calling thread, as
// at Ravix's start before the event loop runs), then the first read of a setting.
// BM_OtherProgramsChange: one iteration is another program's save of the whole profile (a new
// file renamed to its name, one key changed), a press at once, then reads of a setting on the
// calling thread until the store has taken the save; stall_max_ms is the longest single call
// meanwhile (waited_max_ms as above), take_ms the time from the save to the setting read from it.
// Where a write's time goes: BM_MakeText makes the text of the profile's settings whole
// (after_press 0) or, as the store does, again after a press changed two keys (1); BM_PutFile
// puts a file of its size at the name (written beside it, flushed to disk, renamed).
// `taskset -c 2,3 build/bin/settings_store_bench` (two cores: the store's thread and the caller).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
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

#include <QtGlobal>
#include <thread>

#include "IniText.h"
#include "Settings.h"
#include "SettingsFileAtName.h"
#include "SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using ravix::Settings;
using ravix::SettingsChange;
using ravix::SettingsStore;

// The store logs every save of another program's it takes: not what is measured here.
const bool kQuiet = (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                               const QString&) {}),
                     true);

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The calling thread's times it gave up the processor of its own accord: waiting for a lock (or
// a disk), not taken off it by a busy machine.
long waitsOfThisThread() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// The calling thread's processor time.
double threadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest calls of a run: of all (with the processor time it took), and of those that
// waited.
struct Stalls {
  // Times `call` on the calling thread; its milliseconds.
  template <typename Call>
  double time(Call&& call) {
    const long waitsBefore = waitsOfThisThread();
    const double cpuBefore = threadCpuMs();
    const Clock::time_point before = Clock::now();
    call();
    const double ms = msBetween(before, Clock::now());
    if (ms > longestMs) {
      longestMs = ms;
      longestCpuMs = threadCpuMs() - cpuBefore;
    }
    if (waitsOfThisThread() != waitsBefore) longestWaitingMs = std::max(longestWaitingMs, ms);
    return ms;
  }
  void report(benchmark::State& state) const {
    state.counters["stall_max_ms"] = longestMs;
    state.counters["stall_max_cpu_ms"] = longestCpuMs;
    state.counters["waited_max_ms"] = longestWaitingMs;
  }
  double longestMs = 0;
  double longestCpuMs = 0;
  double longestWaitingMs = 0;
};

// One press of the click-method hot key: two keys changed in one change.
void press(const QString& path, bool blink) {
  const SettingsChange change;
  Settings(path).setValue(QStringLiteral("Blink/enable_blink_click"), blink);
  Settings(path).setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), !blink);
}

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
  Stalls stalls;
  for (auto _ : state) {
    blink = !blink;
    const double stallMs = stalls.time([&] { press(profile.path, blink); });
    const Clock::time_point changed = Clock::now();
    if (!waitForNewFile(watch, "Ravix.ini")) state.SkipWithError("no write within 5 s");
    writeMs += msBetween(changed, Clock::now());
    state.SetIterationTime(stallMs / 1000);
  }
  ::close(watch);
  state.counters["write_ms"] = benchmark::Counter(writeMs, benchmark::Counter::kAvgIterations);
  stalls.report(state);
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

void BM_OtherProgramsChange(benchmark::State& state) {
  SettingsStore::instance().forgetAll();
  const ProfileFile profile(state.range(0));
  SettingsStore::instance().follow(profile.path, SettingsStore::Use::Profile);
  const QString saved = profile.path + QStringLiteral(".editor");
  const QString marker = QStringLiteral("Editor/saves");
  Stalls stalls;
  double takeMs = 0;
  int saves = 0;
  for (auto _ : state) {
    ++saves;
    {
      QFile file(saved);
      file.open(QIODevice::WriteOnly);
      file.write(profileText(state.range(0)) + "\n[Editor]\nsaves=" + QByteArray::number(saves) +
                 '\n');
    }
    const Clock::time_point save = Clock::now();
    ::rename(QFile::encodeName(saved).constData(), QFile::encodeName(profile.path).constData());
    double longest = stalls.time([&] { press(profile.path, saves % 2 == 0); });
    bool taken = false;
    while (!taken && Clock::now() - save < std::chrono::seconds(5)) {
      longest = std::max(longest, stalls.time([&] {
        taken = Settings(profile.path).value(marker).toInt() == saves;
      }));
      if (taken) takeMs += msBetween(save, Clock::now());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // as a GUI thread between events
    }
    if (!taken) state.SkipWithError("the save was not taken within 5 s");
    state.SetIterationTime(longest / 1000);
    state.PauseTiming();
    SettingsStore::instance().flush();
    state.ResumeTiming();
  }
  state.counters["take_ms"] = benchmark::Counter(takeMs, benchmark::Counter::kAvgIterations);
  stalls.report(state);
  SettingsStore::instance().forgetAll();
}
BENCHMARK(BM_OtherProgramsChange)
    ->Arg(2 << 10)
    ->Arg(1 << 20)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_MakeText(benchmark::State& state) {
  ravix::IniSettings settings = ravix::readIniText(profileText(state.range(0))).settings;
  ravix::IniTextCache cache;
  cache.write(settings);
  bool blink = true;
  for (auto _ : state) {
    if (state.range(1) == 0) {
      benchmark::DoNotOptimize(ravix::writeIniText(settings));
      continue;
    }
    blink = !blink;
    for (const char* key : {"Blink/enable_blink_click", "Eye_Dwell/enable_eye_dwell_click"}) {
      settings.insert(QLatin1String(key), blink);
      cache.changed(QLatin1String(key));
      blink = !blink;
    }
    benchmark::DoNotOptimize(cache.write(settings));
  }
}
BENCHMARK(BM_MakeText)
    ->ArgsProduct({{2 << 10, 1 << 20}, {0, 1}})
    ->ArgNames({"bytes", "after_press"})
    ->Unit(benchmark::kMillisecond);

void BM_PutFile(benchmark::State& state) {
  const ProfileFile profile(state.range(0));
  const QByteArray bytes = profileText(state.range(0));
  for (auto _ : state) {
    const ravix::FilePut put =
        ravix::putFile(profile.path, bytes, ravix::identityAtName(profile.path), 0644);
    if (put.kind != ravix::FilePut::Kind::Written) state.SkipWithError("the file was not put");
  }
}
BENCHMARK(BM_PutFile)->Arg(2 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
