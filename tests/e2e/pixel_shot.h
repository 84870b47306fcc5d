// A terminal's picture read back from a shot: where the viewer lays it out,
// and the frame columns that its pixel columns show, so that a shot can be
// found in the rendered canvas however the picture was stretched.
#pragma once

#include <optional>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/frame/sharp_scale.h"
#include "platform/terminal/pixels/pixel_fit.h"
#include "platform/terminal/pixels/sixel_screen.h"
#include "tests/tools/png_reader.h"

namespace pixel_shot {

using testing_png::Picture;

// A pixel column of the picture and the frame columns it may show: one where
// it shows a column alone; where it falls between two, both if it dithers
// them (sixel), none if it mixes them.
struct Shown {
  int x;
  int first, next;
};
inline std::vector<Shown> ShownColumns(int width, bool dithered) {
  std::vector<Shown> shown;
  const std::vector<platform::SharpTap> taps = platform::SharpTaps(640, width);
  for (int x = 0; x < width; ++x) {
    const platform::SharpTap tap = taps[x];
    if (tap.weight == 0 || (dithered && tap.weight <= platform::kDitherKeepsFirst)) {
      if (shown.empty() || shown.back().first != tap.first || shown.back().next != tap.first) {
        shown.push_back({x, tap.first, tap.first});
      }
    } else if (dithered) {
      shown.push_back({x, tap.first, tap.first + 1});
    }
  }
  return shown;
}

// The canvas's columns that those show first, and next.
inline Picture ColumnsOf(const Picture& canvas, const std::vector<Shown>& columns, bool next) {
  Picture out;
  out.width = int(columns.size());
  out.height = canvas.height;
  for (int y = 0; y < canvas.height; ++y) {
    for (const Shown& column : columns) {
      out.pixels.push_back(canvas.At(next ? column.next : column.first, y));
    }
  }
  return out;
}

// Those columns of the frame in a shot of the terminal's text area, each
// read in the middle of the pixel rows that show its scan line.
inline Picture FrameIn(const Picture& shot, const platform::PixelArea& area,
                       const std::vector<Shown>& columns) {
  Picture frame;
  frame.width = int(columns.size());
  frame.height = 400;
  for (int y = 0; y < 400; ++y) {
    for (const Shown& column : columns) {
      frame.pixels.push_back(
          shot.At(area.x + column.x, area.y + y * area.lineHeight + area.lineHeight / 2));
    }
  }
  return frame;
}

// Where the viewer lays the picture out: for sixel within the largest image
// of a terminal that does not tell it, 1000 x 1000.
inline std::optional<platform::PixelArea> AreaOf(bool sixel, int columns, int rows, int cellWidth,
                                                 int cellHeight) {
  if (!sixel) return platform::FitPicture(columns * cellWidth, rows * cellHeight);
  std::string error;
  const std::optional<platform::Font> font = platform::LoadSystemFont(error);
  if (!font) return std::nullopt;
  platform::SixelScreen screen(*font);
  if (!screen.Layout(columns, rows, cellWidth, cellHeight, 1000, 1000)) return std::nullopt;
  return screen.Area();
}

}  // namespace pixel_shot
