// Time to build one monitor frame from the VGA state, and what the window
// does 70 times a second: keep its stretched lines up to date and copy them
// into a 960 x 720 image.
#include "platform/frame/frame_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/window/frame_rows.h"
#include "platform/window/frame_scale.h"
#include "tests/support/mode_three.h"

namespace {

// Text memory, DAC and registers of a busy screen: every cell different,
// blinking cells too, half way down a character row.
struct Screen : testsupport::ModeThree {
  Screen(bool nineDot, std::uint8_t panning) {
    for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) {
      memory[2 * cell] = static_cast<std::uint8_t>(cell * 37);
      memory[2 * cell + 1] = static_cast<std::uint8_t>(cell * 11);
    }
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
    display.nineDot = nineDot;
    display.panning = panning;
    display.startAddress = 80 * 37;
    display.presetRowScan = 7;
  }
};

std::optional<platform::Font> Font(benchmark::State& state) {
  std::string error;
  auto font = platform::LoadSystemFont(error);
  if (!font) state.SkipWithError(error.c_str());
  return font;
}

void BuildFullFrame(benchmark::State& state, bool nineDot, std::uint8_t panning) {
  const auto font = Font(state);
  if (!font) return;
  Screen screen(nineDot, panning);
  platform::Frame frame;
  for (auto _ : state) {
    platform::BuildFrame(screen.display, *font, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    ++screen.display.frameNumber;
  }
  state.SetItemsProcessed(state.iterations() * frame.width * frame.height);
}

// A window frame while the view moves one scan line down per frame (the
// viewer on its own), or while the DAC changes every frame (a fade), which
// builds every line.
void WindowFrame(benchmark::State& state, bool fading) {
  const auto font = Font(state);
  if (!font) return;
  Screen screen(false, 0);
  platform::FrameRows rows(*font);
  const platform::Area area = platform::MonitorArea(960, 720);
  std::vector<std::uint32_t> window(std::size_t(960) * 720);
  for (auto _ : state) {
    if (fading) {
      screen.dac[3 * 0x3F] = static_cast<std::uint8_t>((screen.dac[3 * 0x3F] + 1) & 0x3F);
    } else if (++screen.display.presetRowScan == 16) {
      screen.display.presetRowScan = 0;
      screen.display.startAddress = static_cast<std::uint16_t>(screen.display.startAddress + 80);
    }
    rows.Update(screen.display, area.width);
    platform::ScaleRows(rows, window.data(), 960, area, false);
    benchmark::DoNotOptimize(window.data());
    ++screen.display.frameNumber;
  }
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
BENCHMARK_CAPTURE(WindowFrame, scrolling, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowFrame, fading, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
