// A picture format's file to cells, by the loader of its kind.
#pragma once

#include <cstdint>

#include "art/art_kind.h"
#include "art/bytes.h"
#include "art/picture.h"

namespace art {

// `binWidth` is a BIN file's width in characters; `iceColours` whether its
// blink bit is a bright background. ANSI and what is no art are not loaded here.
LoadResult LoadPicture(ArtKind kind, Bytes bytes, std::uint32_t binWidth, bool iceColours);

}  // namespace art
