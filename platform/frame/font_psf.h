// A character set read from a Linux console font (PSF1 or PSF2, plain or
// gzipped), 8 pixels wide and 1 to 32 lines high. Glyphs are placed by the
// font's Unicode table where it has one, so a font in any order gives code
// page 437 glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/frame/font.h"

namespace platform {

// Parses a PSF file's bytes. On failure says why in `error`.
std::optional<Font> ParsePsf(std::span<const std::uint8_t> bytes, std::string& error);
// Reads a PSF file, gzipped or not.
std::optional<Font> LoadPsfFile(const std::string& path, std::string& error);

}  // namespace platform
