#include "platform/window/frames_alike.h"

#include <algorithm>
#include <limits>

#include "platform/frame/frame_builder.h"

namespace platform {
namespace {

constexpr std::uint8_t kCursorOff = 0x20;      // CRTC 0Ah bit 5
constexpr std::uint64_t kBlinkHalfCycle = 16;  // characters shown, then hidden
constexpr std::uint64_t kCursorHalfCycle = 8;  // the cursor shown, then hidden

}  // namespace

std::uint64_t WindowFramesAlike(const DisplayState& display) {
  if (display.textMemory == nullptr || display.dac == nullptr) return 1;
  // Either phase: what matters is whether anything on screen ever turns.
  LineLook look = LookOf(display);
  look.blinkShown = false;
  look.cursorShown = !(display.cursorStart & kCursorOff);
  const int cells = LineCells(look);
  bool blinking = false, cursor = false;
  LinePlace place = FirstLine(display);
  int rowChecked = -1;
  for (int y = 0; y < kVisibleLines && !(blinking && cursor); ++y, place = NextLine(place)) {
    if (place.rowAddress != rowChecked) {
      rowChecked = place.rowAddress;
      blinking = blinking || BlinkHidesOnLine(display, look, place, cells);
    }
    cursor = cursor || CursorOnLine(display, look, place, cells);
  }
  std::uint64_t alike = std::numeric_limits<std::uint64_t>::max();
  if (blinking) alike = kBlinkHalfCycle - display.frameNumber % kBlinkHalfCycle;
  if (cursor) alike = std::min(alike, kCursorHalfCycle - display.frameNumber % kCursorHalfCycle);
  return alike;
}

}  // namespace platform
