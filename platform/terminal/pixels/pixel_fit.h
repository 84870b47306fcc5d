// Where the VGA's picture goes among a terminal's pixels: the largest area of
// a monitor's 4:3 shape, each scan line the same whole number of pixel rows
// so that a scroll by one scan line moves the picture evenly, centred, black
// around it. The picture is never larger than kLargestPicture*: a frame of
// it is 4 bytes a pixel, and a terminal that tells absurd sizes must not
// take the memory.
#pragma once

#include <optional>

namespace platform {

inline constexpr int kLargestPictureWidth = 2560;
inline constexpr int kLargestPictureHeight = 1920;
// The most pixels of one picture (kitty's of text memory for a scroll too).
inline constexpr int kMostPicturePixels = 4 << 20;

struct PixelArea {
  int x = 0;  // from the top left of the terminal's cells, in pixels
  int y = 0;
  int width = 0;
  int height = 0;
  int lineHeight = 1;  // pixel rows a scan line
  bool operator==(const PixelArea&) const = default;
};

// The area in `width` x `height` pixels, at most `mostRowsALine` pixel rows
// a scan line; none where fewer than 400 rows leave no room for every scan
// line.
std::optional<PixelArea> FitPicture(int width, int height, int mostRowsALine = kLargestPictureHeight);

// `cells` cells of `cellPixels` pixels each, bounded: what a terminal tells
// may overflow an int.
int PixelsOf(int cells, int cellPixels);

}  // namespace platform
