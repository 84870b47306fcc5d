#include "art/ice_draw.h"

#include <cstring>

namespace art {

LoadResult LoadIceDraw(Bytes art) {
  if (art.size() < kIdfHeaderBytes) return Broken("header cut short");
  if (std::memcmp(art.data(), "\x04" "1.4", 4) != 0) return Broken("no iCE Draw 1.4 mark at its start");
  const std::uint16_t x1 = Word(&art[4]), x2 = Word(&art[8]);
  if (x2 < x1) return Broken("its right edge (" + std::to_string(x2) + ") is left of its left edge");
  if (art.size() < kIdfHeaderBytes + kIdfTrailerBytes) return Broken("font and palette cut short");
  Picture picture;
  picture.width = std::uint32_t{x2} - x1 + 1;
  picture.iceColours = true;
  const std::size_t end = art.size() - kIdfTrailerBytes;
  std::vector<std::uint8_t>& cells = picture.cells;
  for (std::size_t at = kIdfHeaderBytes; at + 1 < end;) {
    if (art[at] == 0x01 && art[at + 1] == 0x00) {
      if (at + 6 > end) return Broken("a run is cut short at byte " + std::to_string(at));
      const std::uint16_t count = Word(&art[at + 2]);
      if (cells.size() / 2 + count > kMostCells) {
        return Broken("larger than " + std::to_string(kMostCells) + " cells");
      }
      for (std::uint16_t i = 0; i < count; ++i) {
        cells.push_back(art[at + 4]);
        cells.push_back(art[at + 5]);
      }
      at += 6;
    } else {
      cells.push_back(art[at]);
      cells.push_back(art[at + 1]);
      at += 2;
    }
  }
  if (cells.empty()) return Broken("no cells");
  picture.height = static_cast<std::uint32_t>((cells.size() / 2 + picture.width - 1) / picture.width);
  const std::size_t whole = std::size_t{2} * picture.width * picture.height;
  while (cells.size() < whole) {
    cells.push_back(' ');
    cells.push_back(0x07);
  }
  Font font;
  font.bits.assign(art.begin() + static_cast<long>(end), art.begin() + static_cast<long>(end + 4096));
  picture.font = std::move(font);
  Palette palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = DacColour(&art[end + 4096 + 3 * i]);
  picture.palette = palette;
  return {std::move(picture), {}};
}

}  // namespace art
