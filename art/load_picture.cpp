#include "art/load_picture.h"

#include "art/artworx.h"
#include "art/binary_text.h"
#include "art/ice_draw.h"
#include "art/pcboard.h"
#include "art/tundra.h"
#include "art/xbin.h"

namespace art {

LoadResult LoadPicture(ArtKind kind, Bytes bytes, std::uint32_t binWidth, bool iceColours) {
  switch (kind) {
    case ArtKind::BinaryText: return LoadBinaryText(bytes, binWidth, iceColours);
    case ArtKind::XBin: return LoadXBin(bytes);
    case ArtKind::Artworx: return LoadArtworx(bytes);
    case ArtKind::IceDraw: return LoadIceDraw(bytes);
    case ArtKind::PcBoard: return LoadPcBoard(bytes);
    case ArtKind::Tundra: return LoadTundra(bytes);
    default: return Broken("not a picture format");
  }
}

}  // namespace art
