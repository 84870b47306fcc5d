#include "platform/frame/text_png.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/frame/frame_builder.h"

namespace platform {
namespace {

constexpr std::uint16_t kCellMask = 0x3FFF;  // 16384 cells in 32 KiB

// For each glyph row byte, a nibble of all ones per set pixel, leftmost
// pixel in the high nibble: an 8-dot cell row is one select of two colours.
using NibbleMasks = std::array<std::uint32_t, 256>;
constexpr NibbleMasks MakeNibbleMasks() {
  NibbleMasks masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      if (bits & (0x80 >> x)) masks[bits] |= 0xFu << (28 - 4 * x);
    }
  }
  return masks;
}
constexpr NibbleMasks kNibbleMasks = MakeNibbleMasks();

// One pixel row of the page as 4-bit colour numbers, two pixels a byte.
class RowPacker {
 public:
  RowPacker(const DisplayState& page, const Font& font) : page_(page), font_(font) {}

  void Pack(int y, std::uint8_t* out) const {
    const int cellRow = y / kGlyphHeight;
    const int scanLine = y % kGlyphHeight;
    int pending = -1;  // a 9-dot row leaves half a byte between cells
    for (int column = 0; column < kFrameColumns; ++column) {
      const auto address =
          static_cast<std::uint16_t>((cellRow * kFrameColumns + column) & kCellMask);
      const std::uint8_t code = page_.textMemory[2 * address];
      const std::uint8_t attribute = page_.textMemory[2 * address + 1];
      const std::uint32_t foreground = attribute & 0x0F;
      const std::uint32_t background =
          page_.blinkEnabled ? (attribute >> 4) & 0x07 : attribute >> 4;
      const std::uint8_t bits = font_.glyphs[code][scanLine];
      const std::uint32_t pixels =
          background * 0x11111111u ^ ((foreground ^ background) * 0x11111111u & kNibbleMasks[bits]);
      if (!page_.nineDot) {
        out[0] = static_cast<std::uint8_t>(pixels >> 24);
        out[1] = static_cast<std::uint8_t>(pixels >> 16);
        out[2] = static_cast<std::uint8_t>(pixels >> 8);
        out[3] = static_cast<std::uint8_t>(pixels);
        out += 4;
        continue;
      }
      // Line graphics: the box-drawing codes C0h-DFh carry their eighth
      // column on into the ninth so that lines join.
      const std::uint32_t ninth = ((code & 0xE0) == 0xC0 && (bits & 1)) ? foreground : background;
      for (int x = 0; x < 9; ++x) {
        const std::uint32_t nibble = x < 8 ? (pixels >> (28 - 4 * x)) & 0xF : ninth;
        if (pending < 0) {
          pending = static_cast<int>(nibble);
        } else {
          *out++ = static_cast<std::uint8_t>(pending << 4 | static_cast<int>(nibble));
          pending = -1;
        }
      }
    }
  }

 private:
  const DisplayState& page_;
  const Font& font_;
};

// Deflate tuned for text pictures, whose scan lines repeat a lot: the longest
// match taken at once and lazier matching than the levels give. Large
// pictures get level 6's search, as fast as plain level 6 and a little
// smaller; a picture of a screen or so a longer search, in a few milliseconds.
struct DeflateTuning {
  int goodLength, maxLazy, niceLength, maxChain;
};
constexpr DeflateTuning kLargePicture = {8, 32, 258, 128};
constexpr DeflateTuning kSmallPicture = {32, 128, 258, 512};
constexpr std::size_t kSmallPictureBytes = 160 * 1024;  // of samples, 26 rows of 9-dot cells

bool StartDeflate(z_stream& stream, std::size_t sampleBytes) {
  const bool small = sampleBytes <= kSmallPictureBytes;
  const DeflateTuning tuning = small ? kSmallPicture : kLargePicture;
  return deflateInit2(&stream, small ? 9 : 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK &&
         deflateTune(&stream, tuning.goodLength, tuning.maxLazy, tuning.niceLength,
                     tuning.maxChain) == Z_OK;
}

constexpr std::size_t kChunkBytes = 256 * 1024;  // compressed bytes per IDAT chunk

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// Appends a chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
              std::size_t length) {
  PutBigEndian(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + length);
  PutBigEndian(out, static_cast<std::uint32_t>(
                        ::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The whole PNG in memory: 4-bit palette samples, no filter on any line.
bool Encode(int width, int height, const std::array<std::uint8_t, 48>& palette,
            const RowPacker& packer, std::vector<std::uint8_t>& png, std::string& error) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.assign(kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // depth 4, palette, deflate, filters, no interlace
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "PLTE", palette.data(), palette.size());

  const std::size_t rowBytes = (std::size_t(width) * 4 + 7) / 8;
  z_stream stream{};
  if (!StartDeflate(stream, rowBytes * std::size_t(height))) {
    error = "cannot start compressing";
    deflateEnd(&stream);
    return false;
  }
  std::vector<std::uint8_t> line(1 + rowBytes);  // the filter byte 0, then the samples
  const auto compressed = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkBytes);
  auto startChunk = [&] {
    stream.next_out = compressed.get();
    stream.avail_out = static_cast<uInt>(kChunkBytes);
  };
  auto emit = [&] {
    PutChunk(png, "IDAT", compressed.get(), kChunkBytes - stream.avail_out);
    startChunk();
  };
  startChunk();
  int result = Z_OK;
  for (int y = 0; y <= height && result == Z_OK; ++y) {
    const bool last = y == height;
    if (!last) packer.Pack(y, line.data() + 1);
    stream.next_in = line.data();
    stream.avail_in = last ? 0 : static_cast<uInt>(line.size());
    do {
      result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      if (stream.avail_out == 0) emit();
    } while (result == Z_OK && (stream.avail_in > 0 || (last && result != Z_STREAM_END)));
  }
  if (result == Z_STREAM_END && stream.avail_out < kChunkBytes) emit();
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    error = "cannot compress the picture";
    return false;
  }
  PutChunk(png, "IEND", nullptr, 0);
  return true;
}

}  // namespace

DisplayState PageOf(const DisplayState& display) {
  DisplayState page = display;
  page.startAddress = 0;
  page.presetRowScan = 0;
  page.panning = page.nineDot ? 8 : 0;
  page.frameNumber = 0;      // the visible half of the blink cycle
  page.cursorStart |= 0x20;  // cursor off
  return page;
}

bool WriteTextPng(const DisplayState& display, const Font& font, int rows, const std::string& path,
                  std::string& error) {
  const DisplayState page = PageOf(display);
  const LineLook look = LookOf(page);
  std::array<std::uint8_t, 48> palette{};
  for (std::size_t i = 0; i < 16; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(look.colours[i] >> 16);
    palette[3 * i + 1] = static_cast<std::uint8_t>(look.colours[i] >> 8);
    palette[3 * i + 2] = static_cast<std::uint8_t>(look.colours[i]);
  }
  if (rows <= 0) {
    error = path + ": no rows to draw";
    return false;
  }
  std::vector<std::uint8_t> png;
  if (!Encode(kFrameColumns * look.cellWidth, rows * kGlyphHeight, palette, RowPacker(page, font),
              png, error)) {
    error = path + ": " + error;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (std::fclose(file) != 0 || !written) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
