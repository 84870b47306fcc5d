// A text-mode picture as the art formats hold it: cells of a character and an
// attribute (or, for Tundra, a character with 24-bit colours of its own), and
// what the file brings to show them with: a palette for the 16 attribute
// colours and a font. Read from bytes only; nothing here draws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace art {

// The 16 attribute colours as 0xRRGGBB.
using Palette = std::array<std::uint32_t, 16>;

// A file's own character set: 8 pixels wide, `height` rows a glyph, one byte a
// row (bit 7 leftmost), 256 glyphs or 512 (the second 256 chosen by bit 3 of
// the attribute, which then leaves 8 foreground colours).
struct Font {
  int height = 16;
  int glyphs = 256;
  std::vector<std::uint8_t> bits;  // glyphs * height bytes
};

struct Picture {
  std::uint32_t width = 0;   // columns
  std::uint32_t height = 0;  // rows
  // Character and attribute, width * height pairs, row after row.
  std::vector<std::uint8_t> cells;
  // Tundra only: foreground and background of every cell as 0xRRGGBB, two a
  // cell; the attributes in `cells` are then unused.
  std::vector<std::uint32_t> colours;
  std::optional<Palette> palette;
  std::optional<Font> font;
  bool iceColours = false;  // the blink bit is a bright background
};

// A 6-bit VGA DAC component (0-63) as 8 bits, as the DAC's converter gives it.
constexpr std::uint32_t SixToEight(std::uint8_t component) {
  const std::uint32_t value = component & 0x3F;
  return value << 2 | value >> 4;
}

// Three 6-bit components as 0xRRGGBB.
constexpr std::uint32_t DacColour(const std::uint8_t* rgb) {
  return SixToEight(rgb[0]) << 16 | SixToEight(rgb[1]) << 8 | SixToEight(rgb[2]);
}

// What a loader gives: the picture, or why the file's own header says it is
// broken (for the user: "header says 80 x 25 cells but holds 12").
struct LoadResult {
  std::optional<Picture> picture;
  std::string problem;
};

inline LoadResult Broken(std::string problem) {
  return LoadResult{std::nullopt, std::move(problem)};
}

// No picture is made larger than this many cells, whatever a header claims.
inline constexpr std::uint64_t kMostCells = 64ull << 20;

}  // namespace art
