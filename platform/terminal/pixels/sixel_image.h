// A picture as one sixel image (DCS q ... ST): its colours defined as
// colour registers first, then bands of six pixel rows, one pass a colour,
// runs of the same sixel repeated. Every pixel of the image is set: black
// around the picture, since a terminal may show unset pixels in its own
// background (mlterm does, whatever the header asks).
#pragma once

#include <string>

#include "platform/frame/frame_builder.h"

namespace platform {

// At most this many colours (a VT340 has 16 registers; a text screen shows
// no more); further colours take the nearest register. Black is register 0.
inline constexpr int kSixelRegisters = 16;

// An image of `width` x `height` pixels holding `picture` with its top left
// `x` and `y` pixels in, which starts at the cursor's cell.
std::string SixelImage(const Frame& picture, int x, int y, int width, int height);

// A colour register's percentage of an 8-bit component, and back as a
// terminal takes it.
constexpr int SixelPercent(int component) {
  return (component * 100 + 127) / 255;
}

}  // namespace platform
