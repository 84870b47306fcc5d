// Time to build one monitor frame from the VGA state: the window does this
// 70 times a second.
#include "platform/frame_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font_system.h"
#include "platform/pc.h"

namespace {

void BuildFullFrame(benchmark::State& state, bool nineDot, std::uint8_t panning) {
  std::string error;
  const auto font = platform::LoadSystemFont(error);
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::uint8_t> memory(platform::kTextMemoryBytes);
  for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) {
    memory[2 * cell] = static_cast<std::uint8_t>(cell * 37);
    memory[2 * cell + 1] = static_cast<std::uint8_t>(cell * 11);  // blinking cells too
  }
  std::array<std::uint8_t, 768> dac{};
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  platform::DisplayState display;
  display.textMemory = memory.data();
  display.dac = dac.data();
  display.attributePalette = {0,    1,    2,    3,    4,    5,    0x14, 7,
                              0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  display.nineDot = nineDot;
  display.panning = panning;
  display.startAddress = 80 * 37;
  display.presetRowScan = 7;
  platform::Frame frame;
  for (auto _ : state) {
    platform::BuildFrame(display, *font, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    ++display.frameNumber;
  }
  state.SetItemsProcessed(state.iterations() * frame.width * frame.height);
}

void BM_NineDotFrame(benchmark::State& state) {
  BuildFullFrame(state, true, 8);
}
void BM_EightDotFrame(benchmark::State& state) {
  BuildFullFrame(state, false, 0);
}
void BM_PannedNineDotFrame(benchmark::State& state) {
  BuildFullFrame(state, true, 3);
}

}  // namespace

BENCHMARK(BM_NineDotFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EightDotFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PannedNineDotFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
