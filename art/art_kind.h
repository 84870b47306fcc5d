// Which format a file is in: by its SAUCE data type and file type, else by
// its extension; everything else is ANSI. Content is looked at only to name
// what is no art at all (images, programs, archives, RIP), by their
// signatures, so that an ANSI file is never taken for anything else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "art/bytes.h"

namespace art {

enum class ArtKind { Ansi, BinaryText, XBin, Artworx, IceDraw, PcBoard, Tundra, NotArt };

struct SauceType {
  std::uint8_t dataType = 0, fileType = 0;
};

struct Recognition {
  ArtKind kind = ArtKind::Ansi;
  std::string notArt;  // with NotArt: what it is ("a GIF image")
};

// `first` holds the file's first bytes (16 are enough).
Recognition Recognise(std::string_view name, Bytes first, std::optional<SauceType> sauce);

std::string_view KindName(ArtKind kind);

}  // namespace art
