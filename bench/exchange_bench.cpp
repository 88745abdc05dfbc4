// Cost of the exchange library's most frequent calls, uncontended: publishing and reading an
// option record (the tracker publishes five after every change and polls the flag every frame)
// and pushing and taking a command message.
//
// The library maps its shared block when it loads, under MORVANE_IPC_PREFIX. So that a run never
// touches the block of a running tracker or of another run and leaves nothing behind, the
// program runs in a child under the prefix it inherited extended by one of its own
// (OwnExchangeBlock.cpp).
#include <SondrelAPI.h>
#include <benchmark/benchmark.h>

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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
