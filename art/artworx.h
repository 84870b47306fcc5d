// ArtWorx ADF: a version byte, a 64-entry DAC palette (192 bytes of 6-bit
// components; the text colours take entries 0-5, 14h, 7 and 38h-3Fh), an
// 8 x 16 font of 256 glyphs (4096 bytes), then the cells, 80 columns wide.
// ArtWorx draws with iCE colours.
#pragma once

#include "art/bytes.h"
#include "art/picture.h"

namespace art {

inline constexpr std::size_t kAdfHeaderBytes = 1 + 192 + 4096;

LoadResult LoadArtworx(Bytes art);

}  // namespace art
