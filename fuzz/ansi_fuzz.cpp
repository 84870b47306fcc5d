// libFuzzer harness of the ANSI interpreter and loader: any bytes, fed
// straight and through a file, must leave the canvas state consistent and
// the text memory past the canvas untouched.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace {

constexpr std::uint8_t kMarker = 0x5A;

using fuzz::Check;

void CheckCanvas() {
  const auto& canvas = viewer::TextCanvas;
  Check(((canvas.CanvasAttribute & 0x08) != 0) == canvas.BoldFlag, "bold bit follows BoldFlag");
  Check(((canvas.CanvasAttribute & 0x80) != 0) == canvas.BlinkFlag, "blink bit follows BlinkFlag");
  Check(canvas.CursorColumn >= 1, "column at least 1");
  Check(canvas.CursorRow <= std::max<std::uint32_t>(canvas.HighestRow, 1),
        "HighestRow holds the rows reached");
  const std::uint8_t* memory = platform::TextMemory();
  for (std::size_t i = 2 * viewer::kCanvasCells; i < platform::kTextMemoryBytes; ++i) {
    Check(memory[i] == kMarker, "nothing written past the canvas");
  }
}

struct Setup {
  platform::NullPresenter presenter;
  platform::Machine machine{platform::MachineOptions{}, presenter};
  std::string directory;
  Setup() {
    std::memset(platform::TextMemory(), kMarker, platform::kTextMemoryBytes);
    viewer::InitCanvas();
    // Its own directory, without changing into it: libFuzzer's paths may be relative.
    directory = (std::filesystem::temp_directory_path() / "ansi-fuzz-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) std::abort();
  }
  ~Setup() { std::filesystem::remove_all(directory); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;

  viewer::AnsiInterpreter interpreter;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\r') {
      viewer::EndLine(interpreter);
    } else {
      viewer::FeedByte(interpreter, data[i]);
    }
  }
  CheckCanvas();

  if (FILE* file = std::fopen((setup.directory + "/FUZZ.ANS").c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  viewer::LoadAnsiFile(viewer::ShortString{setup.directory + "/fuzz.ans"});
  CheckCanvas();
  Check(viewer::TextCanvas.HighestRow >= 2, "a load ends at least one line");
  return 0;
}
