// A character set rasterised from a TrueType pixel font, such as the IBM PC
// ROM fonts of Debian's fonts-pc: outlines that fall on a pixel grid, drawn
// monochrome at their native size, give the ROM's bitmaps bit
// for bit. Glyphs are found by the font's Unicode table, code page 437 order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/frame/font.h"

namespace platform {

struct PixelFont {
  Font font;      // the glyphs' left 8 columns
  int width = 8;  // 8, or 9 for a font of 9-dot cells (its ninth column is the adapter's)
};

// How the glyphs are drawn: outlines made only of squares on the pixel grid
// (fonts-pc's are) by the project itself, others by FreeType; or all by
// FreeType, which the first is checked against; or only squares, the rest
// refused, to check the project's own reader alone.
enum class GlyphDrawing { kSquaresWherePossible, kFreeType, kSquaresOnly };

// Parses the font file's bytes. On failure says why in `error`.
std::optional<PixelFont> ParsePixelTrueType(
    std::span<const std::uint8_t> bytes, std::string& error,
    GlyphDrawing drawing = GlyphDrawing::kSquaresWherePossible);
// Reads a TrueType file.
std::optional<PixelFont> LoadPixelTrueType(const std::string& path, std::string& error);

// Whether the bytes start as a TrueType or OpenType font.
bool LooksLikeTrueType(std::span<const std::uint8_t> bytes);

}  // namespace platform
