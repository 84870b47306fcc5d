// The pictures a terminal is sent: the frame builder's pixels stretched to
// the terminal's picture area the sharp way (sharp_scale.h: each scan line
// repeats over whole pixel rows, each frame column comes out equally wide; a
// terminal's own scaling would blur), and what a picture depends on, so that
// one picture of all text memory serves every scan line of a scroll.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/frame/frame_builder.h"
#include "platform/terminal/pixels/pixel_fit.h"

namespace platform {

// How columns between whole multiples are smoothed: mixed (for 24-bit
// colour), or dithered among the frame's own colours (for a terminal of 16
// colour registers).
enum class Smoothing { Blend, Dither };

// `frame` (any number of scan lines) at `width` columns and `lineHeight`
// rows a scan line, into `out`. A dither's pattern follows the picture:
// `firstLine` is the scan line its top shows.
void StretchFrame(const Frame& frame, int width, int lineHeight, Smoothing smoothing, Frame& out,
                  int firstLine = 0);

// Everything a picture shows but its place: the cells, the colours, blink
// and cursor. Blink phases count only where a character blinks.
struct PictureLook {
  std::vector<std::uint8_t> memory;
  bool blinks = false;  // some character blinks
  LineLook look;
  bool blinkEnabled = true;
  std::uint16_t cursorLocation = 0;
  std::uint8_t cursorStart = 0;
  std::uint8_t cursorEnd = 0;
  bool operator==(const PictureLook&) const = default;
};
PictureLook LookOfPicture(const DisplayState& display);
// Whether `display` looks as `picture`, without a copy of its memory.
bool LooksAs(const PictureLook& picture, const DisplayState& display);

// Where a picture starts in text memory and how many scan lines it holds.
struct PictureOrigin {
  std::uint16_t address = 0;
  int presetRowScan = 0;
  int lines = kVisibleLines;
  bool operator==(const PictureOrigin&) const = default;
};

// The scan line of a picture at which the display's frame starts, if the
// picture holds all 400 of its lines.
std::optional<int> LineInPicture(const PictureOrigin& origin, const DisplayState& display);

// A picture of the frame's own 400 lines, or of as many text rows around it
// as `maxLines` allows, for a scroll.
PictureOrigin VisibleOrigin(const DisplayState& display);
PictureOrigin TallOrigin(const DisplayState& display, int maxLines);

// The picture from `origin`, stretched for `area`.
void BuildPicture(const DisplayState& display, const Font& font, const PictureOrigin& origin,
                  const PixelArea& area, Smoothing smoothing, Frame& built, Frame& out);

}  // namespace platform
