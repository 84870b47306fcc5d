// Rows of cells as UTF-8 text, with 24-bit colour SGR sequences or plain: code page 437
// shown as the characters it stands for, the standard mode 3 colours, bit 7
// as blink (or, for iCE colours, a bright background). A sequence is sent only when the attribute
// changes, and every row ends with a reset and a newline.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/cp437.h"

namespace tools {

inline constexpr std::array<std::uint32_t, 16> kModeThreeColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline void AppendRgb(std::string& out, std::uint32_t rgb) {
  out += std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
         std::to_string(rgb & 0xFF);
}

// With `ice` bit 7 is a bright background instead of blink.
inline void AppendAttributeSgr(std::string& out, std::uint8_t attribute, bool ice,
                               const std::array<std::uint32_t, 16>& colours = kModeThreeColours) {
  out += "\x1b[0;38;2;";
  AppendRgb(out, colours[attribute & 0x0F]);
  out += ";48;2;";
  AppendRgb(out, colours[(attribute >> 4) & (ice ? 0x0F : 0x07)]);
  if ((attribute & 0x80) && !ice) out += ";5";
  out += 'm';
}

enum class TextColours { Colours, Plain };

// Rows of cells of any width and palette; with `cellColours` (foreground
// and background 0xRRGGBB a cell) those instead of the attributes. Plain:
// the glyphs alone, each row without its trailing blanks.
inline std::string RenderPictureAsText(const std::uint8_t* cells, const std::uint32_t* cellColours,
                                       std::uint32_t width, std::uint32_t rows,
                                       const std::array<std::uint32_t, 16>& palette, bool ice,
                                       TextColours colours = TextColours::Colours) {
  std::string out;
  for (std::uint32_t row = 0; row < rows; ++row) {
    std::uint64_t current = ~std::uint64_t{0};  // no colour sent yet in this row
    for (std::uint32_t column = 0; column < width; ++column) {
      const std::size_t cell = std::size_t{row} * width + column;
      const std::uint8_t attribute = cells[2 * cell + 1];
      const std::uint64_t look = cellColours ? std::uint64_t{cellColours[2 * cell]} << 32 |
                                                   cellColours[2 * cell + 1]
                                             : attribute;
      if (colours == TextColours::Colours && look != current) {
        if (cellColours) {
          out += "\x1b[0;38;2;";
          AppendRgb(out, cellColours[2 * cell]);
          out += ";48;2;";
          AppendRgb(out, cellColours[2 * cell + 1]);
          out += 'm';
        } else {
          AppendAttributeSgr(out, attribute, ice, palette);
        }
        current = look;
      }
      platform::cp437::AppendGlyphUtf8(out, cells[2 * cell]);
    }
    if (colours == TextColours::Plain) {
      out.erase(out.find_last_not_of(' ') + 1);  // stops at the row before's newline
      out += '\n';
    } else {
      out += "\x1b[0m\n";
    }
  }
  return out;
}

// Rows 1 to `rows` of the cells (character, attribute; 80 a row).
inline std::string RenderRowsAsText(const std::uint8_t* cells, std::uint32_t rows, bool ice = false,
                                    TextColours colours = TextColours::Colours) {
  return RenderPictureAsText(cells, nullptr, 80, rows, kModeThreeColours, ice, colours);
}

}  // namespace tools
