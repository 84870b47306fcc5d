// The PC's 8 x 16 character set, read from a Linux console font (PSF1 or
// PSF2, plain or gzipped). Glyphs are placed by the font's Unicode table where
// it has one, so a font in any order gives code page 437 glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph row per byte, top row first, bit 7 the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

struct Font {
  std::array<Glyph, 256> glyphs{};  // indexed by code page 437 code
};

// Parses a PSF file's bytes. On failure says why in `error`.
std::optional<Font> ParsePsf(std::span<const std::uint8_t> bytes, std::string& error);
// Reads a PSF file, gzipped or not.
std::optional<Font> LoadPsfFile(const std::string& path, std::string& error);

}  // namespace platform
