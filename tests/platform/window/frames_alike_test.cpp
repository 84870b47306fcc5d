// How long the window may sleep through frames: until something on screen
// blinks or the cursor turns, and for ever when nothing there does.
#include "platform/window/frames_alike.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/support/mode_three.h"

namespace platform {
namespace {

constexpr std::uint64_t kForEver = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint8_t kCursorOff = 0x20;

TEST(WindowFramesAlike, UntilBlinkOrCursorOnScreenTurns) {
  const struct {
    const char* what;
    std::function<void(testsupport::ModeThree&)> set;
    std::uint64_t frameNumber;
    std::uint64_t alike;
  } cases[] = {
      {"still text, cursor off", [](auto&) {}, 5, kForEver},
      {"blinking cell on screen", [](auto& s) { s.Put(80 * 24 + 79, 'A', 0x87); }, 21, 11},
      {"blinking cell below the screen", [](auto& s) { s.Put(80 * 25, 'A', 0x87); }, 21, kForEver},
      {"blink bit as bright background",
       [](auto& s) {
         s.Put(80 * 3, 'A', 0x87);
         s.display.blinkEnabled = false;
       },
       21, kForEver},
      {"blinking cell scrolled into view",
       [](auto& s) {
         s.Put(80 * 25, 'A', 0x87);
         s.display.presetRowScan = 3;
       },
       0, 16},
      {"cursor on screen",
       [](auto& s) {
         s.display.cursorStart = 14;
         s.display.cursorEnd = 15;
         s.display.cursorLocation = 80 * 10 + 4;
       },
       13, 3},
      {"cursor shape empty (start past end)",
       [](auto& s) {
         s.display.cursorStart = 14;
         s.display.cursorEnd = 7;
       },
       13, kForEver},
      {"cursor below the screen",
       [](auto& s) {
         s.display.cursorStart = 14;
         s.display.cursorEnd = 15;
         s.display.cursorLocation = 80 * 30;
       },
       13, kForEver},
      {"cursor and blink: the sooner",
       [](auto& s) {
         s.display.cursorStart = 14;
         s.display.cursorEnd = 15;
         s.display.cursorLocation = 0;
         s.Put(1, 'A', 0x87);
       },
       15, 1},
  };
  for (const auto& c : cases) {
    testsupport::ModeThree screen;
    screen.display.cursorStart = kCursorOff;
    c.set(screen);
    screen.display.frameNumber = c.frameNumber;
    EXPECT_EQ(WindowFramesAlike(screen.display), c.alike) << c.what;
  }
}

}  // namespace
}  // namespace platform
