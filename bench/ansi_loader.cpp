// LoadAnsiFile over a generated file of several MB: colour codes, cursor
// moves, text and long lines, as ANSI art from the 2000s has them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "tests/support/temp_directory.h"
#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace {

// The fixed seed gives each run the same art, so timings can be compared. Whole lines are added
// until the size is reached, so the result may be slightly longer than asked. The longest line,
// 179 pieces of up to 8 bytes and a 5-byte ending, fits in the 4096 spare bytes.
std::string GenerateArt(std::size_t bytes) {
  std::mt19937 random(20240601);
  // Gives 0 to n - 1, and n must be above 0.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string art;
  art.reserve(bytes + 4096);
  while (art.size() < bytes) {
    // One line in five is long: many colour changes across the row.
    const int pieces = pick(5) == 0 ? 60 + pick(120) : 4 + pick(12);
    for (int i = 0; i < pieces; ++i) {
      // Values 4 and 5 both fall to the default, so about a third of the pieces are text.
      switch (pick(6)) {
        case 0:
          art += "\x1b[" + std::to_string(30 + pick(8)) + ";" + std::to_string(40 + pick(8)) + "m";
          break;
        case 1: art += "\x1b[1;" + std::to_string(30 + pick(8)) + "m"; break;
        case 2: art += "\x1b[" + std::to_string(1 + pick(10)) + "C"; break;
        case 3: art += "\x1b[0m"; break;
        default:
          for (int n = 1 + pick(8); n > 0; --n) {
            static const char kShades[] = "\xB0\xB1\xB2\xDB\xDC\xDF ab";
            art += kShades[pick(8)];
          }
      }
    }
    // One line in ten moves the cursor up before the line feed brings it down again, so the next
    // line draws over the same row.
    art += pick(10) == 0 ? "\x1b[A\r\n" : "\r\n";
  }
  return art;
}

void LoadAnsiFileBench(benchmark::State& state) {
  platform::NullPresenter presenter;
  platform::Machine machine(platform::MachineOptions{}, presenter);
  viewer::InitCanvas();

  const testsupport::TemporaryCurrentDirectory directory("bench-");
  if (!directory.Entered()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  // The argument is in units of 2^20 bytes: 8 gives 8,388,608.
  const std::string art = GenerateArt(static_cast<std::size_t>(state.range(0)) << 20);
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the first load. Binary mode keeps the bytes as generated.
  std::ofstream("BENCH.ANS", std::ios::binary) << art;

  const viewer::ShortString name{"BENCH.ANS"};
  for (auto _ : state) {
    viewer::LoadAnsiFile(name);
    benchmark::DoNotOptimize(viewer::TextCanvas.HighestRow);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
  // kIsRate divides the bytes by the time and kInvert turns that over, so the stored value is
  // seconds per byte: 10 ns is 1e-8.
  state.counters["ns_per_byte"] =
      benchmark::Counter(static_cast<double>(art.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LoadAnsiFileBench)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
