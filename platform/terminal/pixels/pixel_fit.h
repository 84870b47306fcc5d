// Where the VGA's picture goes among a terminal's pixels: the largest area of
// a monitor's 4:3 shape, each scan line the same whole number of pixel rows
// so that a scroll by one scan line moves the picture evenly, centred, black
// around it.
#pragma once

#include <optional>

namespace platform {

struct PixelArea {
  int x = 0;  // from the top left of the terminal's cells, in pixels
  int y = 0;
  int width = 0;
  int height = 0;
  int lineHeight = 1;  // pixel rows a scan line
  bool operator==(const PixelArea&) const = default;
};

// The area in `width` x `height` pixels; none where fewer than 400 rows
// leave no room for every scan line.
std::optional<PixelArea> FitPicture(int width, int height);

}  // namespace platform
