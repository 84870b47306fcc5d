// A character set as the VGA's character generator holds it: 256 or 512
// glyphs of 8 pixels by `height` lines, in code page 437 order. Whatever the
// source (a console font, a TrueType pixel font, a font carried inside an art
// file), the frame builder draws from this.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Mode 3's character cell: 8 pixels (9 with 9-dot cells) by 16 lines.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kMaxGlyphHeight = 32;  // the CRTC's scan line counter is 5 bits

struct Font {
  int height = kGlyphHeight;  // lines a glyph, 1 to 32: a character row of the picture
  int count = 256;            // 512: attribute bit 3 picks from the second 256
  // count x height bytes, glyph after glyph, one byte a line, top line first,
  // bit 7 the leftmost pixel.
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(256 * kGlyphHeight);
  // The glyphs shown in 9-dot cells, laid out as `bits`; empty: the same.
  // The VGA BIOS loads its 9-dot alternates (a wider M, a plain 0) there; the
  // ninth column itself is the adapter's (line graphics repeat the eighth).
  std::vector<std::uint8_t> nineDotBits;

  // A font of blank glyphs.
  static Font Blank(int height, int count = 256) {
    Font font;
    font.height = height;
    font.count = count;
    font.bits.assign(std::size_t(count) * std::size_t(height), 0);
    return font;
  }

  // The glyph lines the character generator reads in 8-dot or 9-dot cells.
  const std::uint8_t* Glyphs(bool nineDot) const {
    return nineDot && !nineDotBits.empty() ? nineDotBits.data() : bits.data();
  }
  std::span<const std::uint8_t> Glyph(int index, bool nineDot = false) const {
    return {Glyphs(nineDot) + std::size_t(index) * std::size_t(height), std::size_t(height)};
  }
  std::span<std::uint8_t> Glyph(int index) {
    return {bits.data() + std::size_t(index) * std::size_t(height), std::size_t(height)};
  }

  bool operator==(const Font&) const = default;
};

}  // namespace platform
