#include "platform/terminal/pixels/pixel_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/frame/sharp_scale.h"
#include "platform/pc/display.h"

namespace platform {
namespace {

constexpr int kCellsInMemory = int(kTextMemoryBytes / 2);
constexpr int kRowsInMemory = kCellsInMemory / kFrameColumns;  // whole rows before the wrap
constexpr int kTallestPreset = kGlyphHeight - 1;               // beyond: blank lines that wrap

}  // namespace

void StretchFrame(const Frame& frame, int width, int lineHeight, Smoothing smoothing, Frame& out,
                  int firstLine) {
  out.width = width;
  out.height = frame.height * lineHeight;
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  const std::vector<SharpTap> columns = SharpTaps(frame.width, width);
  for (int line = 0; line < frame.height; ++line) {
    const std::uint32_t* in = frame.pixels.data() + std::size_t(line) * std::size_t(frame.width);
    std::uint32_t* first =
        out.pixels.data() + std::size_t(line) * std::size_t(lineHeight) * std::size_t(width);
    for (int repeat = 0; repeat < lineHeight; ++repeat) {
      std::uint32_t* row = first + std::size_t(repeat) * std::size_t(width);
      if (smoothing == Smoothing::Dither) {
        StretchRowDithered(in, columns, (firstLine + line) * lineHeight + repeat, row);
      } else if (repeat == 0) {
        StretchRow(in, columns, row);
      } else {
        std::memcpy(row, first, std::size_t(width) * sizeof(std::uint32_t));
      }
    }
  }
}

PictureLook LookOfPicture(const DisplayState& display) {
  PictureLook picture;
  picture.memory.assign(display.textMemory, display.textMemory + kTextMemoryBytes);
  picture.look = LookOf(display);
  picture.blinkEnabled = display.blinkEnabled;
  for (std::size_t cell = 0; cell < kTextMemoryBytes / 2 && !picture.blinks; ++cell) {
    picture.blinks = picture.memory[2 * cell + 1] & 0x80;
  }
  if (!picture.blinks || !display.blinkEnabled) picture.look.blinkShown = true;
  picture.cursorLocation = display.cursorLocation;
  picture.cursorStart = display.cursorStart;
  picture.cursorEnd = display.cursorEnd;
  return picture;
}

bool LooksAs(const PictureLook& picture, const DisplayState& display) {
  if (picture.blinkEnabled != display.blinkEnabled ||
      picture.cursorLocation != display.cursorLocation ||
      picture.cursorStart != display.cursorStart || picture.cursorEnd != display.cursorEnd) {
    return false;
  }
  LineLook look = LookOf(display);
  if (!picture.blinks || !display.blinkEnabled) look.blinkShown = true;
  return look == picture.look &&
         std::memcmp(picture.memory.data(), display.textMemory, kTextMemoryBytes) == 0;
}

std::optional<int> LineInPicture(const PictureOrigin& origin, const DisplayState& display) {
  const int preset = display.presetRowScan & 0x1F;
  if (preset > kTallestPreset || origin.presetRowScan > kTallestPreset) {
    if (display.startAddress == origin.address && preset == origin.presetRowScan) return 0;
    return std::nullopt;
  }
  const int cells = (display.startAddress - origin.address) & (kCellsInMemory - 1);
  if (cells % kFrameColumns != 0) return std::nullopt;
  const int line = cells / kFrameColumns * kGlyphHeight + preset - origin.presetRowScan;
  if (line < 0 || line + kVisibleLines > origin.lines) return std::nullopt;
  return line;
}

PictureOrigin VisibleOrigin(const DisplayState& display) {
  return {display.startAddress, display.presetRowScan & 0x1F, kVisibleLines};
}

PictureOrigin TallOrigin(const DisplayState& display, int maxLines) {
  const int column = display.startAddress % kFrameColumns;
  const int row = display.startAddress / kFrameColumns;
  // A row that starts off a column's edge runs past the wrap at its end.
  const int rows = kRowsInMemory - (column > 0 ? 1 : 0);
  const int rowsKept = std::min(rows, maxLines / kGlyphHeight);
  const int screenRows = kVisibleLines / kGlyphHeight;
  if ((display.presetRowScan & 0x1F) > kTallestPreset || rowsKept <= screenRows ||
      row + screenRows > rows) {
    return VisibleOrigin(display);
  }
  // As many rows above the frame as below it, within the memory's rows.
  int first = std::max(0, row - (rowsKept - screenRows) / 2);
  first = std::min(first, rows - rowsKept);
  return {static_cast<std::uint16_t>(column + first * kFrameColumns), 0, rowsKept * kGlyphHeight};
}

void BuildPicture(const DisplayState& display, const Font& font, const PictureOrigin& origin,
                  const PixelArea& area, Smoothing smoothing, Frame& built, Frame& out) {
  DisplayState from = display;
  from.startAddress = origin.address;
  from.presetRowScan = static_cast<std::uint8_t>(origin.presetRowScan);
  BuildFrame(from, font, built, origin.lines);
  const int firstLine = origin.address / kFrameColumns * kGlyphHeight + origin.presetRowScan;
  StretchFrame(built, area.width, area.lineHeight, smoothing, out, firstLine);
}

}  // namespace platform
