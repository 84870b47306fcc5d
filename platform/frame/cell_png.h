// A picture of text cells of any size as a PNG: the samples are made and
// deflated a band at a time, so memory stays that of the cells and of the
// compressed picture, whatever the height. Where the picture has only the 16
// attribute colours, a palette of those it shows at 1, 2 or 4 bits a pixel;
// 24-bit where cells bring colours of their own or the rows are stretched to
// the monitor's 4:3 shape.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct CellPicture {
  const std::uint8_t* cells = nullptr;  // character, attribute; columns a row
  // Optional: foreground and background 0xRRGGBB of every cell, instead of
  // the attribute's colours.
  const std::uint32_t* cellColours = nullptr;
  int columns = 80;
  int rows = 0;
  std::array<std::uint32_t, 16> colours{};  // the attribute colours, 0xRRGGBB
  // 8 pixels wide, glyphHeight rows a glyph, glyphCount 256 or 512 (then
  // attribute bit 3 picks the second 256 and the foreground has 8 colours).
  const std::uint8_t* glyphs = nullptr;
  int glyphHeight = 16;
  int glyphCount = 256;
  bool nineDot = false;  // 9-pixel cells, line graphics C0h-DFh carried on
  bool blink = true;     // bit 7 blinks (drawn in its shown phase), else a bright background
  int scale = 1;         // every pixel a square of this many
  bool aspect = false;   // rows stretched the sharp way to the 4:3 monitor's shape
};

// The pixel size of the picture as written.
int CellPngWidth(const CellPicture& picture);
int CellPngHeight(const CellPicture& picture);

// The PNG file's bytes; on failure says why in `error`.
bool EncodeCellPng(const CellPicture& picture, std::string& png, std::string& error);

}  // namespace platform
