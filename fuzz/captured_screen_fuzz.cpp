// libFuzzer harness of the parser of the screen read back from tmux: any
// text fills the 80 x 25 cells and writes nothing past them.
#include <array>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/cells/captured_screen.h"

namespace {

constexpr std::size_t kScreenBytes = 80 * 25 * 2;
constexpr std::uint8_t kMarker = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 2 * kScreenBytes> memory;
  memory.fill(kMarker);
  platform::ParseCapturedScreen(std::string_view(reinterpret_cast<const char*>(data), size),
                                memory.data());
  for (std::size_t i = kScreenBytes; i < memory.size(); ++i) {
    fuzz::Check(memory[i] == kMarker, "nothing written past 80 x 25");
  }
  for (std::size_t i = 1; i < kScreenBytes; i += 2) {
    fuzz::Check((memory[i] & 0x80) == 0, "no blink from a captured screen");
  }
  return 0;
}
