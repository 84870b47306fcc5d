// The terminal's frame is built again exactly when what it shows may have
// changed: a table of changes to a mode 3 screen, each after a first frame.
#include "platform/terminal/cells/display_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/support/mode_three.h"

namespace platform {
namespace {

using testsupport::ModeThree;

TEST(DisplaySnapshot, TellsEveryChangeTheTerminalWouldShow) {
  const auto blinkingCell = [](ModeThree& s) { s.Put(3, 'b', 0x87); };
  const struct {
    const char* what;
    std::function<void(ModeThree&)> change;
    bool changed;
    std::function<void(ModeThree&)> before = nullptr;  // on the first frame too
  } cases[] = {
      {"nothing", [](ModeThree&) {}, false},
      {"a character on row 25", [](ModeThree& s) { s.Put(24 * 80 + 79, 'x', 0x07); }, true},
      {"an attribute on row 1", [](ModeThree& s) { s.Put(0, ' ', 0x17); }, true},
      {"a cell below the screen", [](ModeThree& s) { s.Put(25 * 80, 'x', 0x07); }, false},
      {"the next row scrolled in", [](ModeThree& s) { s.display.startAddress = 80; }, true},
      {"a few scan lines within the row", [](ModeThree& s) { s.display.presetRowScan = 5; }, false},
      {"most of a row's scan lines: the terminal shows the next row",
       [](ModeThree& s) { s.display.presetRowScan = 9; }, true},
      {"a DAC entry in use", [](ModeThree& s) { s.dac[3 * 7] = 10; }, true},
      {"a DAC entry no colour uses", [](ModeThree& s) { s.dac[3 * 8] = 10; }, false},
      {"an attribute register", [](ModeThree& s) { s.display.attributePalette[1] = 9; }, true},
      {"the cursor moved", [](ModeThree& s) { s.display.cursorLocation = 5; }, true},
      {"the cursor hidden", [](ModeThree& s) { s.display.cursorStart = 0x20; }, true},
      {"the blink turned with nothing blinking", [](ModeThree& s) { s.display.frameNumber = 16; },
       false},
      {"the blink turned over blinking text", [](ModeThree& s) { s.display.frameNumber = 16; },
       true, blinkingCell},
      {"the blink within its half cycle", [](ModeThree& s) { s.display.frameNumber = 15; }, false,
       blinkingCell},
  };
  for (const auto& c : cases) {
    ModeThree screen;
    screen.FillPicture(50);
    if (c.before) c.before(screen);
    DisplaySnapshot snapshot;
    EXPECT_TRUE(snapshot.Take(screen.display)) << c.what;
    c.change(screen);
    EXPECT_EQ(snapshot.Take(screen.display), c.changed) << c.what;
    EXPECT_FALSE(snapshot.Take(screen.display)) << c.what << ", taken twice";
  }
}

TEST(DisplaySnapshot, ForgetsWhenTheTerminalMustBeDrawnAnew) {
  ModeThree screen;
  DisplaySnapshot snapshot;
  snapshot.Take(screen.display);
  snapshot.Forget();
  EXPECT_TRUE(snapshot.Take(screen.display));
}

TEST(DisplaySnapshot, FramesAlikeLastUntilBlinkingTextTurns) {
  ModeThree screen;
  screen.FillPicture(25);
  DisplaySnapshot snapshot;
  snapshot.Take(screen.display);
  EXPECT_EQ(snapshot.FramesAlike(5), std::numeric_limits<std::uint64_t>::max());

  screen.Put(24 * 80, 'b', 0x8F);
  snapshot.Take(screen.display);
  EXPECT_EQ(snapshot.FramesAlike(0), 16u);
  EXPECT_EQ(snapshot.FramesAlike(21), 11u);
  EXPECT_EQ(snapshot.FramesAlike(31), 1u);

  screen.display.blinkEnabled = false;  // bit 7 is a bright background then
  snapshot.Take(screen.display);
  EXPECT_EQ(snapshot.FramesAlike(0), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace platform
