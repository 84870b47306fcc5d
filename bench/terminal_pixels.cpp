// Bytes and time of the terminal's pixel pictures while SUNSET.ANS fades and
// scrolls, as the viewer shows it: kitty (direct PNG data, the fallback over
// a remote link) and sixel. Counters: bytes per frame;
// for the scroll also the bytes of the one picture of all text memory.
// Argument: the terminal's pixels, as 4:3 areas with one, two and three rows
// a scan line (800 x 600, 1200 x 900 and 1600 x 1200 in 8 x 16 cells).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "platform/frame/font_system.h"
#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "platform/terminal/pixels/kitty_screen.h"
#include "platform/terminal/pixels/sixel_screen.h"
#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace {

// SUNSET.ANS in text memory, the standard palette kept to fade it.
struct Sunset {
  platform::NullPresenter presenter;
  platform::Machine machine{platform::MachineOptions{}, presenter};
  platform::DisplayState display;
  std::array<std::uint8_t, 768> full{};
  std::array<std::uint8_t, 768> dac{};
  platform::Font font;

  Sunset() {
    viewer::InitCanvas();
    if (chdir(SOURCE_DIR "/examples") != 0) std::abort();
    viewer::LoadAnsiFile(viewer::ShortString{"SUNSET.ANS"});
    display = machine.Display();
    display.nineDot = false;
    display.panning = 0;
    display.cursorStart |= 0x20;
    std::copy(display.dac, display.dac + 768, full.begin());
    dac = full;
    display.dac = dac.data();
    std::string error;
    auto found = platform::LoadSystemFont(error);
    if (!found) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    font = *found;
  }
  void Fade(int step) {
    for (std::size_t i = 0; i < dac.size(); ++i) {
      dac[i] = static_cast<std::uint8_t>(full[i] * step / 63);
    }
  }
  void ScrollTo(int line) {
    display.startAddress = static_cast<std::uint16_t>(line / 16 * 80);
    display.presetRowScan = static_cast<std::uint8_t>(line % 16);
  }
};

Sunset& Art() {
  static Sunset sunset;
  return sunset;
}

constexpr int kCellWidth = 8, kCellHeight = 16;

void CountBytes(benchmark::State& state, std::size_t bytes, std::size_t most, std::size_t frames) {
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["most_bytes"] = static_cast<double>(most);
}

// A terminal of `width` pixels at 4:3, the sixel images as large as it.
template <typename Screen>
void LayOut(Screen& screen, int width) {
  const int columns = width / kCellWidth, rows = width * 3 / 4 / kCellHeight + 1;
  if constexpr (std::is_same_v<Screen, platform::SixelScreen>) {
    screen.Layout(columns, rows, kCellWidth, kCellHeight, width, width);
  } else {
    screen.Layout(columns, rows, kCellWidth, kCellHeight);
  }
}

template <typename Screen>
void Fade(benchmark::State& state, Screen& screen) {
  Sunset& art = Art();
  art.ScrollTo(0);
  // Sixel keeps a text row free below the picture.
  LayOut(screen, static_cast<int>(state.range(0)));
  std::size_t bytes = 0, most = 0, frames = 0;
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 64;
    art.Fade(step);
    const std::size_t sent = screen.Show(art.display).size();
    bytes += sent;
    most = std::max(most, sent);
    ++frames;
  }
  CountBytes(state, bytes, most, frames);
}

void KittyFade(benchmark::State& state) {
  platform::KittyScreen kitty(Art().font, platform::KittyMedium::Direct);
  Fade(state, kitty);
}
BENCHMARK(KittyFade)->Arg(800)->Arg(1200)->Arg(1600)->Unit(benchmark::kMillisecond);

void SixelFade(benchmark::State& state) {
  platform::SixelScreen sixel(Art().font);
  Fade(state, sixel);
}
BENCHMARK(SixelFade)->Arg(800)->Arg(1200)->Arg(1600)->Unit(benchmark::kMillisecond);

// One scan line a frame down SUNSET.ANS and back.
template <typename Screen>
void Scroll(benchmark::State& state, Screen& screen, double& first) {
  Sunset& art = Art();
  art.Fade(63);
  LayOut(screen, static_cast<int>(state.range(0)));
  art.ScrollTo(0);
  screen.Show(art.display);
  art.ScrollTo(1);
  first = static_cast<double>(screen.Show(art.display).size());
  std::size_t bytes = 0, most = 0, frames = 0;
  int line = 1, direction = 1;
  const int bottom = (viewer::TextCanvas.HighestRow - 25) * 16;
  for (auto _ : state) {
    if (line + direction < 0 || line + direction > bottom) direction = -direction;
    line += direction;
    art.ScrollTo(line);
    const std::size_t sent = screen.Show(art.display).size();
    bytes += sent;
    most = std::max(most, sent);
    ++frames;
  }
  CountBytes(state, bytes, most, frames);
}

// Direct data: a local medium sends the same placements, and its picture is
// a name of some 60 bytes.
void KittyScroll(benchmark::State& state) {
  platform::KittyScreen kitty(Art().font, platform::KittyMedium::Direct);
  double first = 0;
  Scroll(state, kitty, first);
  state.counters["picture_bytes"] = first;
}
BENCHMARK(KittyScroll)->Arg(800)->Arg(1200)->Arg(1600)->Unit(benchmark::kMicrosecond);

void SixelScroll(benchmark::State& state) {
  platform::SixelScreen sixel(Art().font);
  double first = 0;
  Scroll(state, sixel, first);
}
BENCHMARK(SixelScroll)->Arg(800)->Arg(1200)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
