// iCE Draw IDF: a 12-byte header (04h "1.4", then the picture's corners x1,
// y1, x2, y2 as words), the cells in runs (a cell 01h 00h is followed by a
// count word and the cell to repeat), and at the end an 8 x 16 font of 256
// glyphs (4096 bytes) and 16 DAC colours (48 bytes). Always iCE colours.
#pragma once

#include "art/bytes.h"
#include "art/picture.h"

namespace art {

inline constexpr std::size_t kIdfHeaderBytes = 12;
inline constexpr std::size_t kIdfTrailerBytes = 4096 + 48;

LoadResult LoadIceDraw(Bytes art);

}  // namespace art
