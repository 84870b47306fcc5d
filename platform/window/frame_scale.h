// The picture stretched to a monitor's 4:3 shape in a window of any size, the
// sharp way (sharp_scale.h) in both directions.
#pragma once

#include <cstdint>

#include "platform/window/frame_rows.h"

namespace platform {

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Area&) const = default;
};

// The largest 4:3 area centred in a window of that size.
Area MonitorArea(int windowWidth, int windowHeight);

// Fills `area` of 32-bit pixels `pitch` pixels apart with the lines, already
// stretched to the area's width, each window row taking its lines' sharp
// taps. Only the rows of changed lines are written, or all of them.
void ScaleRows(const FrameRows& rows, std::uint32_t* pixels, int pitch, Area area, bool all);

}  // namespace platform
