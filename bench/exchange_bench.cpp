// Cost of the exchange library's most frequent calls, uncontended: publishing and reading an
// option record (the tracker publishes five after every change and polls the flag every frame)
// and pushing and taking a command message.
//
// The library maps its shared block when it loads, under MORVANE_IPC_PREFIX. So that a run never
// touches the block of a running tracker or of another run, the program starts itself again with
// the prefix it inherited extended by one of its own.
#include <SondrelAPI.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void BM_SetAndGetClickingOptions(benchmark::State& state) {
  ClickingOptions options{};
  options.Dwell_Time = 10;
  ClickingOptions read{};
  for (auto _ : state) {
    ++options.Click_Delay;
    benchmark::DoNotOptimize(SetClickingOptions(options));
    benchmark::DoNotOptimize(GetClickingOptions(&read));
  }
  benchmark::DoNotOptimize(GetOptionsChangedFlag());
}
BENCHMARK(BM_SetAndGetClickingOptions);

void BM_PollOptionsChangedFlag(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetOptionsChangedFlag());
}
BENCHMARK(BM_PollOptionsChangedFlag);

void BM_PushAndPopMessage(benchmark::State& state) {
  MsgTemplate message{};
  for (auto _ : state) {
    MoveLeftRight();
    benchmark::DoNotOptimize(PopDllMessage(message));
  }
}
BENCHMARK(BM_PushAndPopMessage);

}  // namespace

int main(int argc, char** argv) {
  // The prefix inherited (none, or the run's) is extended by this process's own part, once.
  const char* inherited = std::getenv("MORVANE_IPC_PREFIX");
  const std::string inheritedPrefix = inherited != nullptr ? inherited : "";
  const std::string ownPart = "bench" + std::to_string(getpid()) + "_";
  if (!inheritedPrefix.ends_with(ownPart)) {
    const std::string prefix = inheritedPrefix + ownPart;
    setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
    execv("/proc/self/exe", argv);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
