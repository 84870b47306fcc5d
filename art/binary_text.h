// BIN: a raw copy of text memory, a character and an attribute per cell, of a
// width the file does not say (SAUCE does, else 160 columns).
#pragma once

#include "art/bytes.h"
#include "art/picture.h"

namespace art {

inline constexpr std::uint32_t kBinDefaultWidth = 160;

// `art` holds the file's bytes before any SAUCE record. A last row cut short
// is filled with blanks.
LoadResult LoadBinaryText(Bytes art, std::uint32_t width, bool iceColours);

}  // namespace art
