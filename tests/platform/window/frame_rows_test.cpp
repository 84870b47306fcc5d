#include "platform/window/frame_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/frame/frame_builder.h"
#include "platform/frame/sharp_scale.h"
#include "tests/support/mode_three.h"

namespace platform {
namespace {

class FrameRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto font = LoadSystemFont(error);
    ASSERT_TRUE(font) << error;
    font_ = *font;
    for (std::size_t cell = 0; cell < memory_.size() / 2; ++cell) {
      memory_[2 * cell] = static_cast<std::uint8_t>(cell * 37);      // box-drawing codes too
      memory_[2 * cell + 1] = static_cast<std::uint8_t>(cell * 11);  // blinking cells too
    }
    for (std::size_t i = 0; i < dac_.size(); ++i) dac_[i] = static_cast<std::uint8_t>(i * 5 % 64);
    display_.cursorLocation = 80 * 2 + 5;  // on screen
  }

  // The frame built anew, each line stretched to `width` pixels the sharp way.
  std::vector<std::vector<std::uint32_t>> Expected(int width) const {
    Frame frame;
    BuildFrame(display_, font_, frame);
    const std::vector<SharpTap> taps = SharpTaps(frame.width, width);
    std::vector<std::vector<std::uint32_t>> lines(kVisibleLines);
    for (int line = 0; line < kVisibleLines; ++line) {
      for (const SharpTap& tap : taps) {
        const std::uint32_t next = tap.weight > 0 ? frame.At(tap.first + 1, line) : 0;
        lines[line].push_back(Blend(frame.At(tap.first, line), next, tap.weight));
      }
    }
    return lines;
  }
  static std::vector<std::uint32_t> Shown(const FrameRows& rows, int line) {
    return {rows.Line(line), rows.Line(line) + rows.Width()};
  }

  Font font_;
  testsupport::ModeThree screen_;
  std::vector<std::uint8_t>& memory_ = screen_.memory;
  std::array<std::uint8_t, 768>& dac_ = screen_.dac;
  DisplayState& display_ = screen_.display;
};

TEST_F(FrameRowsTest, EveryLineIsTheBuiltFrameAndAnUnchangedLineShowsWhatItShowedBefore) {
  int width = 960;
  const struct {
    const char* name;
    std::function<void()> change;
    bool shows;  // whether the picture changes
  } cases[] = {
      {"nothing", [] {}, false},
      {"a frame within the blink phases", [&] { display_.frameNumber += 1; }, false},
      {"a cell below the screen", [&] { memory_[2 * 80 * 30] ^= 1; }, false},
      {"the cursor's blink phase", [&] { display_.frameNumber += 7; }, true},
      {"the characters' blink phase", [&] { display_.frameNumber = 16; }, true},
      {"one line down", [&] { display_.presetRowScan = 1; }, true},
      {"down through the row's end", [&] { display_.presetRowScan = 15; }, true},
      {"into the next row", [&] { display_.startAddress = 80, display_.presetRowScan = 0; }, true},
      {"a line up into the row above",
       [&] {
         display_.startAddress = 0;
         display_.presetRowScan = 15;
       },
       true},
      {"a preset into the blank lines", [&] { display_.presetRowScan = 20; }, true},
      {"a visible cell", [&] { memory_[2 * (80 * 3 + 7) + 1] ^= 0x21; }, true},
      {"a start that wraps at the end of memory",
       [&] {
         display_.startAddress = 16384 - 80 * 10 + 3;
         display_.presetRowScan = 4;
       },
       true},
      {"a cell at the start of memory, shown after the wrap", [&] { memory_[2 * 1] ^= 0xFF; },
       true},
      {"one line down across the wrap", [&] { display_.presetRowScan = 5; }, true},
      {"back to the top",
       [&] {
         display_.startAddress = 0;
         display_.presetRowScan = 0;
       },
       true},
      {"cursor place", [&] { display_.cursorLocation = 80 + 1; }, true},
      {"cursor a cell on in its row", [&] { display_.cursorLocation = 80 + 2; }, true},
      {"cursor shape",
       [&] {
         display_.cursorStart = 0;
         display_.cursorEnd = 15;
       },
       true},
      {"cursor off", [&] { display_.cursorStart = 0x20; }, true},
      {"panning", [&] { display_.panning = 3; }, true},
      {"panned, one line down", [&] { display_.presetRowScan = 1; }, true},
      {"eight-dot cells", [&] { display_.nineDot = false; }, true},
      {"eight-dot panned, one row down", [&] { display_.startAddress = 80; }, true},
      {"no panning", [&] { display_.panning = 0; }, true},
      {"a palette register", [&] { display_.attributePalette[1] = 0x3F; }, true},
      {"a DAC entry", [&] { dac_[3 * 0x3F] ^= 1; }, true},
      {"blink setting", [&] { display_.blinkEnabled = !display_.blinkEnabled; }, true},
      {"the old blink phase, blink off", [&] { display_.frameNumber = 0; }, false},
      {"a narrower window", [&] { width = 640; }, true},
      {"a wider window, one line down",
       [&] {
         width = 1200;
         display_.presetRowScan = 2;
       },
       true},
      {"a one-pixel window", [&] { width = 1; }, true},
  };
  FrameRows rows(font_);
  EXPECT_TRUE(rows.Update(display_, width)) << "the first picture is always new";
  std::vector<std::vector<std::uint32_t>> before(kVisibleLines);
  for (int line = 0; line < kVisibleLines; ++line) before[line] = Shown(rows, line);
  for (const auto& c : cases) {
    c.change();
    const int oldWidth = rows.Width();
    EXPECT_EQ(rows.Update(display_, width), c.shows) << c.name;
    const auto expected = Expected(width);
    int wrong = 0, unchangedButDifferent = 0;
    for (int line = 0; line < kVisibleLines; ++line) {
      const auto shown = Shown(rows, line);
      wrong += shown != expected[line];
      unchangedButDifferent += !rows.Changed(line) && (oldWidth != width || shown != before[line]);
      before[line] = shown;
    }
    EXPECT_EQ(wrong, 0) << c.name;
    EXPECT_EQ(unchangedButDifferent, 0) << c.name;
  }
}

}  // namespace
}  // namespace platform
