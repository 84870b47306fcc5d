// Tundra Draw TND: 18h and "TUNDRA24", then text 80 columns wide in which
// four bytes are commands: 01h and two big-endian 32-bit numbers, the row and
// the column to go to; 02h, a character and a 24-bit foreground (a big-endian
// 32-bit 00RRGGBB); 04h, a character and a background; 06h, a character, a
// foreground and a background. Every other byte, CR, LF and tab too, is a
// character drawn in the current colours.
#pragma once

#include "art/bytes.h"
#include "art/picture.h"

namespace art {

inline constexpr std::size_t kTundraHeaderBytes = 9;

LoadResult LoadTundra(Bytes art);

}  // namespace art

namespace art {

// A Tundra picture for a 16-colour display: its 16 most used colours (as
// foreground or background, over the first `columns` x `rows` cells) become
// the palette, and every cell's colours the nearest of them, its attribute
// with a bright background (iCE colours). The 24-bit colours are dropped.
void ToSixteenColours(Picture& picture, std::uint32_t columns, std::uint32_t rows);

}  // namespace art
