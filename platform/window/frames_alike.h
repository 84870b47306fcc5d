// How long the window's picture stays the same by itself: until blinking
// characters on screen or the cursor turn, so that a key wait may sleep
// through the frames that would look alike.
#pragma once

#include <cstdint>

#include "platform/pc/display.h"

namespace platform {

// Frames from `display`'s on that show the same picture while nothing but
// the frame number changes: at least 1, the largest value for ever.
std::uint64_t WindowFramesAlike(const DisplayState& display);

}  // namespace platform
