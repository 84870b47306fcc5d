// A frame stretched to a monitor's 4:3 shape in a window of any size, with
// nearest-neighbour scaling: sharp pixels, no blur.
#pragma once

#include <cstdint>

#include "platform/frame_builder.h"

namespace platform {

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest 4:3 area centred in a window of that size.
Area MonitorArea(int windowWidth, int windowHeight);

// Copies the frame into `area` of 32-bit pixels `pitch` pixels apart: each
// window pixel shows the frame pixel under its centre. Each frame row is
// stretched once and copied to the further window rows that show it.
void ScaleFrame(const Frame& frame, std::uint32_t* pixels, int pitch, Area area);

}  // namespace platform
