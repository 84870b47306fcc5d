#include "art/binary_text.h"

namespace art {

LoadResult LoadBinaryText(Bytes art, std::uint32_t width, bool iceColours) {
  if (width == 0) return Broken("width of 0 columns");
  if (art.empty()) return Broken("no cells");
  Picture picture;
  picture.width = width;
  const std::uint64_t cells = (art.size() + 1) / 2;
  if (cells > kMostCells) return Broken("larger than " + std::to_string(kMostCells) + " cells");
  picture.height = static_cast<std::uint32_t>((cells + width - 1) / width);
  picture.cells.assign(std::size_t{2} * width * picture.height, 0);
  for (std::size_t i = 0; i < picture.cells.size(); i += 2) {
    picture.cells[i] = ' ';
    picture.cells[i + 1] = 0x07;
  }
  std::copy(art.begin(), art.end(), picture.cells.begin());
  picture.iceColours = iceColours;
  return {std::move(picture), {}};
}

}  // namespace art
