#include "art/artworx.h"

#include "art/binary_text.h"

namespace art {

LoadResult LoadArtworx(Bytes art) {
  if (art.size() < kAdfHeaderBytes) {
    return Broken("cut short: " + std::to_string(art.size()) + " bytes, less than the " +
                  std::to_string(kAdfHeaderBytes) + " of its palette and font");
  }
  LoadResult result = LoadBinaryText(art.subspan(kAdfHeaderBytes), 80, true);
  if (!result.picture) return Broken("no cells after its palette and font");
  Palette palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = DacColour(&art[1 + 3 * kTextColourDacIndex[i]]);
  result.picture->palette = palette;
  Font font;
  font.bits.assign(art.begin() + 193, art.begin() + static_cast<long>(kAdfHeaderBytes));
  result.picture->font = std::move(font);
  return result;
}

}  // namespace art
