// Bytes the terminal presenter sends: per frame of a full-screen fade (every
// colour changes, no glyph does) and per one-row scroll of a picture, against
// a full repaint. Counters: bytes per frame.
#include "platform/terminal/cells/terminal_output.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/mode_three.h"

namespace {

struct Picture : testsupport::ModeThree {
  Picture() {
    // ANSI-art-like: shading blocks, colours changing every few cells.
    for (int cell = 0; cell < 200 * 80; ++cell) {
      memory[2 * cell] = static_cast<std::uint8_t>(0xB0 + cell % 3);
      memory[2 * cell + 1] = static_cast<std::uint8_t>((cell / 80 % 7) << 4 | (cell / 5 % 15 + 1));
    }
  }
};

void Fade(benchmark::State& state, platform::ColourDepth depth) {
  Picture picture;
  platform::TerminalOutput output(depth, platform::TerminalSize{});
  picture.Fade(63);
  output.SetFrame(picture.display);
  const double repaint = static_cast<double>(output.Flush().size());
  std::size_t bytes = 0;
  std::size_t frames = 0;
  int step = 63;
  for (auto _ : state) {
    step = step == 0 ? 63 : step - 1;
    picture.Fade(step);
    output.SetFrame(picture.display);
    bytes += output.Flush().size();
    ++frames;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["repaint_bytes"] = repaint;
}
BENCHMARK_CAPTURE(Fade, truecolour, platform::ColourDepth::TrueColour);
BENCHMARK_CAPTURE(Fade, palette256, platform::ColourDepth::Palette256);
BENCHMARK_CAPTURE(Fade, sixteen, platform::ColourDepth::Sixteen);

void ScrollOneRow(benchmark::State& state) {
  Picture picture;
  picture.Fade(63);
  platform::TerminalOutput output(platform::ColourDepth::TrueColour,
                                  {80, state.range(0) != 0 ? 40 : 25});
  output.SetFrame(picture.display);
  const double repaint = static_cast<double>(output.Flush().size());
  std::size_t bytes = 0;
  std::size_t frames = 0;
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % 175;
    picture.display.startAddress = static_cast<std::uint16_t>(row * 80);
    output.SetFrame(picture.display);
    bytes += output.Flush().size();
    ++frames;
  }
  state.counters["bytes_per_scroll"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["repaint_bytes"] = repaint;
}
BENCHMARK(ScrollOneRow)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
