#include "art/xbin.h"

#include <algorithm>
#include <cstring>

namespace art {

namespace {

enum : std::uint8_t {
  kHasPalette = 0x01,
  kHasFont = 0x02,
  kCompressed = 0x04,
  kNonBlink = 0x08,
  kFiveTwelve = 0x10,
};

// Runs: the top two bits of the count byte say what repeats (neither, the
// character, the attribute, both), the low six the count less one.
bool Decompress(Bytes data, std::vector<std::uint8_t>& cells, std::size_t want,
                std::string& problem) {
  std::size_t at = 0;
  while (cells.size() < want && at < data.size()) {
    const std::uint8_t head = data[at++];
    const int count = (head & 0x3F) + 1;
    const int kind = head >> 6;
    const std::size_t needs = kind == 0 ? 2 * count : kind == 3 ? 2 : 1 + count;
    if (at + needs > data.size()) {
      problem = "a run is cut short at byte " + std::to_string(at - 1) + " of the cells";
      return false;
    }
    if (cells.size() + 2 * count > want) {
      problem = "a run goes past the picture's last cell";
      return false;
    }
    for (int i = 0; i < count; ++i) {
      switch (kind) {
        case 0: cells.push_back(data[at + 2 * i]), cells.push_back(data[at + 2 * i + 1]); break;
        case 1: cells.push_back(data[at]), cells.push_back(data[at + 1 + i]); break;
        case 2: cells.push_back(data[at + 1 + i]), cells.push_back(data[at]); break;
        default: cells.push_back(data[at]), cells.push_back(data[at + 1]); break;
      }
    }
    at += needs;
  }
  return true;
}

}  // namespace

LoadResult LoadXBin(Bytes art) {
  if (art.size() < kXBinHeaderBytes) return Broken("header cut short");
  if (std::memcmp(art.data(), "XBIN\x1A", 5) != 0) return Broken("no XBIN mark at its start");
  Picture picture;
  picture.width = Word(&art[5]);
  picture.height = Word(&art[7]);
  const int fontHeight = art[9];
  const std::uint8_t flags = art[10];
  if ((flags & kHasFont) && (fontHeight < 1 || fontHeight > 32)) {
    return Broken("font height " + std::to_string(fontHeight) + " is not 1 to 32");
  }
  std::size_t at = kXBinHeaderBytes;
  if (flags & kHasPalette) {
    if (art.size() < at + 48) return Broken("palette cut short");
    Palette palette{};
    for (std::size_t i = 0; i < 16; ++i) palette[i] = DacColour(&art[at + 3 * i]);
    picture.palette = palette;
    at += 48;
  }
  if (flags & kHasFont) {
    Font font;
    font.height = fontHeight;
    font.glyphs = (flags & kFiveTwelve) ? 512 : 256;
    const std::size_t bytes = std::size_t(font.glyphs) * std::size_t(fontHeight);
    if (art.size() < at + bytes) return Broken("font cut short");
    font.bits.assign(art.begin() + static_cast<long>(at), art.begin() + static_cast<long>(at + bytes));
    picture.font = std::move(font);
    at += bytes;
  }
  picture.iceColours = (flags & kNonBlink) != 0;
  const std::uint64_t cells = std::uint64_t{picture.width} * picture.height;
  if (cells > kMostCells) return Broken("larger than " + std::to_string(kMostCells) + " cells");
  const std::size_t want = static_cast<std::size_t>(2 * cells);
  const Bytes data = art.subspan(at);
  if (flags & kCompressed) {
    std::string problem;
    if (!Decompress(data, picture.cells, want, problem)) return Broken(problem);
  } else {
    picture.cells.assign(data.begin(), data.begin() + static_cast<long>(std::min(want, data.size())));
  }
  if (picture.cells.size() < want) {
    return Broken("header says " + std::to_string(picture.width) + " x " +
                  std::to_string(picture.height) + " cells but the data holds " +
                  std::to_string(picture.cells.size() / 2));
  }
  return {std::move(picture), {}};
}

}  // namespace art
