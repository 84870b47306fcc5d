// The viewer's waits on a real-time machine: a fade must take 64 frames of
// host time (64 / 70.09 s) and sleep rather than spin, and so must a wait for
// a key. Reports per iteration the host time against the emulated frames
// ("pacing", 1.00 is exact) and the share of one core the process used.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/host_time.h"
#include "platform/pc/keys.h"
#include "platform/pc/machine.h"
#include "platform/pc/time.h"
#include "viewer/console.h"
#include "viewer/palette.h"
#include "viewer/vga.h"

namespace {

using bench::CpuSeconds;
using bench::SleepingPresenter;
using Clock = bench::HostClock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Summed over the iterations, reported as their average.
void Report(benchmark::State& state, double wall, double cpu, double expected) {
  state.counters["pacing"] += wall / expected;
  state.counters["cpu_share"] += cpu / wall;
}

void AverageCounters(benchmark::State& state) {
  for (const char* name : {"pacing", "cpu_share"}) {
    state.counters[name] =
        benchmark::Counter(state.counters[name].value, benchmark::Counter::kAvgIterations);
  }
}

void BM_FadeRealTime(benchmark::State& state) {
  SleepingPresenter presenter;
  platform::Machine machine({platform::ClockMode::RealTime, true}, presenter);
  viewer::SavePalette();
  const double expected = 64.0 * platform::kFramePeriod / platform::kPicosecondsPerSecond;
  viewer::WaitVerticalRetrace();
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    const Clock::time_point start = Clock::now();
    viewer::FadeOut();
    Report(state, Seconds(Clock::now() - start), CpuSeconds() - cpu, expected);
    viewer::FadeIn();
  }
  AverageCounters(state);
}
BENCHMARK(BM_FadeRealTime)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_KeyWaitRealTime(benchmark::State& state) {
  SleepingPresenter presenter;
  platform::Machine machine({platform::ClockMode::RealTime, true}, presenter);
  viewer::InitConsole();
  const double expected = 1.0;
  for (auto _ : state) {
    machine.QueueKey(machine.Now() + platform::kPicosecondsPerSecond,
                     platform::KeyDown(platform::PcKey::Enter));
    const double cpu = CpuSeconds();
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(viewer::GetKey());
    Report(state, Seconds(Clock::now() - start), CpuSeconds() - cpu, expected);
  }
  AverageCounters(state);
}
BENCHMARK(BM_KeyWaitRealTime)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
