#include "platform/frame/text_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/frame/frame_builder.h"
#include "platform/frame/png_deflate.h"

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
    const int cellRow = y / font_.height;
    const int scanLine = y % font_.height;
    const std::uint8_t* lines = font_.Glyphs(page_.nineDot) + scanLine;
    const auto height = static_cast<std::size_t>(font_.height);
    const int secondSet = font_.count == 512 ? 0x08 : 0;  // attribute bit 3 picks it
    int pending = -1;  // a 9-dot row leaves half a byte between cells
    for (int column = 0; column < kFrameColumns; ++column) {
      const auto address =
          static_cast<std::uint16_t>((cellRow * kFrameColumns + column) & kCellMask);
      const std::uint8_t code = page_.textMemory[2 * address];
      const std::uint8_t attribute = page_.textMemory[2 * address + 1];
      const std::uint32_t foreground = attribute & 0x0F;
      const std::uint32_t background =
          page_.blinkEnabled ? (attribute >> 4) & 0x07 : attribute >> 4;
      const std::uint8_t bits = lines[(code | std::size_t(attribute & secondSet) << 5) * height];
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

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

constexpr std::size_t kChunkBytes = 256 * 1024;  // compressed bytes per IDAT chunk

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

  // Each line: the filter byte 0, then the samples.
  const std::size_t lineBytes = 1 + (std::size_t(width) * 4 + 7) / 8;
  std::vector<std::uint8_t> samples(lineBytes * std::size_t(height));
  for (int y = 0; y < height; ++y) packer.Pack(y, samples.data() + std::size_t(y) * lineBytes + 1);
  std::vector<std::uint8_t> zlib;
  if (!DeflateScanLines(samples, zlib)) {
    error = "cannot compress the picture";
    return false;
  }
  for (std::size_t at = 0; at < zlib.size(); at += kChunkBytes) {
    PutChunk(png, "IDAT", zlib.data() + at, std::min(kChunkBytes, zlib.size() - at));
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

bool EncodeTextPng(const DisplayState& display, const Font& font, int rows,
                   std::vector<std::uint8_t>& png, std::string& error) {
  const DisplayState page = PageOf(display);
  const LineLook look = LookOf(page);
  std::array<std::uint8_t, 48> palette{};
  for (std::size_t i = 0; i < 16; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(look.colours[i] >> 16);
    palette[3 * i + 1] = static_cast<std::uint8_t>(look.colours[i] >> 8);
    palette[3 * i + 2] = static_cast<std::uint8_t>(look.colours[i]);
  }
  if (rows <= 0) {
    error = "no rows to draw";
    return false;
  }
  png.clear();
  return Encode(kFrameColumns * look.cellWidth, rows * font.height, palette, RowPacker(page, font),
                png, error);
}

bool WriteTextPng(const DisplayState& display, const Font& font, int rows, const std::string& path,
                  std::string& error) {
  std::vector<std::uint8_t> png;
  if (!EncodeTextPng(display, font, rows, png, error)) {
    error = path + ": " + error;
    return false;
  }
  const bool toStdout = path == "-";
  std::FILE* file = toStdout ? stdout : std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if ((toStdout ? std::fflush(file) : std::fclose(file)) != 0 || !written) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
