// A picture as one sixel image (DCS q ... ST): its colours defined as
// colour registers first, then bands of six pixel rows, one pass a colour,
// runs of the same sixel repeated. Pixels outside the picture stay as the
// terminal has them.
#pragma once

#include <string>

#include "platform/frame/frame_builder.h"

namespace platform {

// At most this many colours (a VT340 has 16 registers; a text screen shows
// no more); further colours take the nearest register.
inline constexpr int kSixelRegisters = 16;

// `picture` with its top left `x` and `y` pixels into the image, which
// starts at the cursor's cell.
std::string SixelImage(const Frame& picture, int x, int y);

// A colour register's percentage of an 8-bit component, and back as a
// terminal takes it.
constexpr int SixelPercent(int component) {
  return (component * 100 + 127) / 255;
}

}  // namespace platform
