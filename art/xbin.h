// XBin: an 11-byte header ("XBIN", Ctrl-Z, width, height, font height,
// flags), then as the flags say a palette of 16 DAC colours, a font of 256 or
// 512 glyphs, and the cells, raw or in runs. Flags: bit 0 palette, 1 font,
// 2 compressed, 3 non-blink (iCE colours), 4 512 characters.
#pragma once

#include "art/bytes.h"
#include "art/picture.h"

namespace art {

inline constexpr std::size_t kXBinHeaderBytes = 11;

// A header that lies (more cells than the data holds, a font height outside
// 1-32, a run past the picture) is broken, with the reason.
LoadResult LoadXBin(Bytes art);

}  // namespace art
