// Speed of the named kernel objects that guard the exchange library's shared block: an
// uncontended named-mutex wait and release (every option read and write takes one), and an
// event set-and-wait round trip between two processes (how fast a new image is announced).
// The objects' names are private to the run, so a running tracker or a test is never disturbed:
// the program runs in a child under a prefix of its own, whose leftovers its first process
// removes at the end (OwnExchangeBlock.cpp).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/SharedSection.h"

namespace {

using namespace std::chrono_literals;

void BM_NamedMutexUncontendedWaitRelease(benchmark::State& state) {
  platform::NamedMutex mutex = platform::NamedMutex::createOrOpen("bench_mutex");
  const auto timeout = std::chrono::milliseconds(state.range(0));
  for (auto _ : state) {
    if (mutex.wait(timeout) != platform::WaitResult::Acquired) {
      state.SkipWithError("wait failed");
      break;
    }
    mutex.release();
  }
}
// 0 ms: the try path; 1000 ms: the timed path the option records use.
BENCHMARK(BM_NamedMutexUncontendedWaitRelease)->Arg(0)->Arg(1000);

void BM_NamedMutexOpenAndClose(benchmark::State& state) {
  // Held open, as the exchange library holds its mutexes; each scoped guard opens another.
  platform::NamedMutex held = platform::NamedMutex::createOrOpen("bench_scoped");
  for (auto _ : state) {
    platform::NamedMutex scoped = platform::NamedMutex::createOrOpen("bench_scoped");
    benchmark::DoNotOptimize(scoped.isValid());
  }
}
BENCHMARK(BM_NamedMutexOpenAndClose);

// The parent sets "ping" and waits for "pong"; a child process answers each ping with a pong.
void BM_EventRoundTripBetweenProcesses(benchmark::State& state) {
  auto ping = platform::NamedEvent::createOrOpen("bench_ping", platform::EventReset::Auto, false);
  auto pong = platform::NamedEvent::createOrOpen("bench_pong", platform::EventReset::Auto, false);
  auto control = platform::SharedSection::createOrOpen("bench_control", 64);
  auto* stop = reinterpret_cast<std::atomic<int>*>(control.data());
  const pid_t child = fork();
  if (child < 0) {
    state.SkipWithError("fork failed");
    return;
  }
  if (child == 0) {
    while (ping.wait(platform::kWaitForever) == platform::WaitResult::Acquired &&
           stop->load() == 0) {
      pong.set();
    }
    _exit(0);
  }
  for (auto _ : state) {
    ping.set();
    if (pong.wait(5s) != platform::WaitResult::Acquired) {
      state.SkipWithError("no answer from the child process");
      break;
    }
  }
  stop->store(1);
  ping.set();
  waitpid(child, nullptr, 0);
}
BENCHMARK(BM_EventRoundTripBetweenProcesses)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
