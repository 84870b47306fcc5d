// Frames as PNG bytes.
#pragma once

#include <string>

#include "platform/frame/frame_builder.h"

namespace platform {

// An 8-bit indexed (at most 256 colours) or RGB PNG in memory, deflated at zlib `level` (1 fastest
// to 9 smallest); empty if libpng fails.
std::string PngBytes(const Frame& frame, int level);

}  // namespace platform
