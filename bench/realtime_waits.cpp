// The machine's real-time clock against the host: 20 retrace waits must take
// 20 / 70.09 s, a 64-frame fade-like loop its 64 frames within 2 %, a loop
// waiting for horizontal periods must see every visible line (400 a frame,
// as the scroller counts them), and a wait for a key must sleep. Per benchmark: "pacing" (host time
// over emulated time, 1.00 exact) and "cpu_share" (process CPU time over host time).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/host_time.h"
#include "platform/bios/bios.h"
#include "platform/dos/run.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace {

using bench::CpuSeconds;
using bench::HostClock;
using bench::SleepingPresenter;

void WaitRetrace() {
  while ((platform::InByte(0x3DA) & 0x08) == 0) {
  }
  while ((platform::InByte(0x3DA) & 0x08) != 0) {
  }
}

template <typename Body>
void Measure(benchmark::State& state, double expectedSeconds, Body body) {
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    const auto start = HostClock::now();
    body();
    const double wall = std::chrono::duration<double>(HostClock::now() - start).count();
    state.counters["pacing"] = wall / expectedSeconds;
    state.counters["cpu_share"] = (CpuSeconds() - cpu) / wall;
  }
}

constexpr double kFrameSeconds = static_cast<double>(platform::kFramePeriod) /
                                 static_cast<double>(platform::kPicosecondsPerSecond);

void BM_TwentyRetraces(benchmark::State& state) {
  SleepingPresenter presenter(std::chrono::hours(1));
  platform::Machine machine({.clock = platform::ClockMode::RealTime}, presenter);
  WaitRetrace();
  Measure(state, 20 * kFrameSeconds, [] {
    for (int i = 0; i < 20; ++i) WaitRetrace();
  });
}

void BM_FadeLikeLoop(benchmark::State& state) {
  SleepingPresenter presenter(std::chrono::hours(1));
  platform::Machine machine({.clock = platform::ClockMode::RealTime}, presenter);
  WaitRetrace();
  Measure(state, 64 * kFrameSeconds, [] {
    for (int step = 0; step < 64; ++step) {
      WaitRetrace();
      platform::OutByte(0x3C8, 0);
      for (int component = 0; component < 64 * 3; ++component) {
        platform::OutByte(0x3C9, static_cast<std::uint8_t>(step));
      }
    }
  });
}

// Host seconds over the emulated seconds that the lines seen stand for: a
// clock that skipped ahead after each oversleep would lose lines and read
// above 1.00.
void BM_HorizontalPeriods(benchmark::State& state) {
  SleepingPresenter presenter(std::chrono::hours(1));
  platform::Machine machine({.clock = platform::ClockMode::RealTime}, presenter);
  constexpr int kLines = 3 * 400 * 70;  // about three seconds of lines
  Measure(state, kLines / (400 / kFrameSeconds), [] {
    for (int line = 0; line < kLines; ++line) {
      while ((platform::InByte(0x3DA) & 0x01) != 0) {
      }
      while ((platform::InByte(0x3DA) & 0x01) == 0) {
      }
    }
  });
}

void BM_KeyWait(benchmark::State& state) {
  for (auto _ : state) {
    SleepingPresenter presenter(std::chrono::seconds(3));
    platform::Machine machine({.clock = platform::ClockMode::RealTime}, presenter);
    const double cpu = CpuSeconds();
    const auto start = HostClock::now();
    platform::RunOn(machine, [] { platform::bios::ReadKey(); });
    const double wall = std::chrono::duration<double>(HostClock::now() - start).count();
    state.counters["pacing"] = wall / 3.0;
    state.counters["cpu_share"] = (CpuSeconds() - cpu) / wall;
  }
}

}  // namespace

BENCHMARK(BM_TwentyRetraces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FadeLikeLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HorizontalPeriods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_KeyWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
