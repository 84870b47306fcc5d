/*
 * Changes one display input after another and checks that FrameInputs reports a change just when
 * the picture would differ.
 */
#include "platform/frame_inputs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace platform {
namespace {

TEST(FrameInputs, TellsEveryChangeThatShowsAndNoOther) {
  std::vector<std::uint8_t> memory(kTextMemoryBytes);
  std::array<std::uint8_t, 768> dac{};
  DisplayState display;
  // The state only points at these buffers, so a case that alters them changes what the display
  // shows without touching the state itself.
  display.textMemory = memory.data();
  display.dac = dac.data();

  const struct {
    const char* name;
    std::function<void()> change;
    bool shows;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a frame within the blink phases", [&] { display.frameNumber += 1; }, false},
      {"the cursor's blink phase", [&] { display.frameNumber += 7; }, true},
      {"the characters' blink phase", [&] { display.frameNumber = 16; }, true},
      {"the last cell of text memory", [&] { memory.back() ^= 1; }, true},
      {"the last DAC entry", [&] { dac.back() ^= 1; }, true},
      {"start address", [&] { display.startAddress = 80; }, true},
      {"preset row scan", [&] { display.presetRowScan = 1; }, true},
      {"cell width", [&] { display.nineDot = !display.nineDot; }, true},
      {"panning", [&] { display.panning = 3; }, true},
      {"a palette register", [&] { display.attributePalette[15] = 0x3F; }, true},
      {"blink setting", [&] { display.blinkEnabled = !display.blinkEnabled; }, true},
      {"cursor place", [&] { display.cursorLocation = 5; }, true},
      {"cursor shape", [&] { display.cursorEnd = 9; }, true},
  };
  FrameInputs inputs;
  EXPECT_TRUE(inputs.Changed(display)) << "the first frame is always new";
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(inputs.Changed(display), c.shows) << c.name;
    // Asking again without a change must give false, so the call before has to have stored the new
    // values as the base.
    EXPECT_FALSE(inputs.Changed(display)) << c.name << " is kept";
  }
}

}  // namespace
}  // namespace platform
