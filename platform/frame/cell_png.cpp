#include "platform/frame/cell_png.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/frame/png_deflate.h"
#include "platform/frame/sharp_scale.h"

namespace platform {
namespace {

// For each glyph row byte, a sample of all ones per set pixel at `depth`
// bits a pixel, leftmost pixel highest: an 8-dot cell row is one select of
// two colours.
using SampleMasks = std::array<std::uint32_t, 256>;
constexpr SampleMasks MakeSampleMasks(int depth) {
  SampleMasks masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      if (bits & (0x80 >> x)) masks[bits] |= ((1u << depth) - 1) << (depth * (7 - x));
    }
  }
  return masks;
}
constexpr SampleMasks kSampleMasks[3] = {MakeSampleMasks(1), MakeSampleMasks(2),
                                         MakeSampleMasks(4)};

int CellWidth(const CellPicture& picture) {
  return picture.nineDot ? 9 : 8;
}

int SourceHeight(const CellPicture& picture) {
  return picture.rows * picture.glyphHeight;
}

// The monitor shows 80 x 25 cells of 8 x 16 (or 9 x 16) pixels at 4:3: each
// pixel is 1.2 (1.35) times as tall as wide.
double PixelAspect(const CellPicture& picture) {
  return picture.nineDot ? 1.35 : 1.2;
}

bool Indexed(const CellPicture& picture) {
  return picture.cellColours == nullptr && !picture.aspect;
}

// The palette of an indexed picture: only the colours it shows, in attribute
// order, each once, at the smallest depth that holds them (a picture of text
// in two colours takes a quarter of the samples).
struct Palette {
  std::array<std::uint8_t, 16> entryOf{};  // attribute colour -> palette entry
  std::vector<std::uint32_t> colours;      // 0xRRGGBB an entry
  int depth = 4;
};

Palette ShownPalette(const CellPicture& p) {
  // Per glyph: whether any row has a set pixel (shows the foreground) and
  // whether any has a clear one (the background). The ninth column of a
  // 9-dot cell repeats the eighth in line graphics, else is background.
  const int count = p.glyphCount == 512 ? 512 : 256;
  std::vector<std::uint8_t> shows(std::size_t(count), 0);
  for (int glyph = 0; glyph < count; ++glyph) {
    const std::uint8_t* rows = p.glyphs + std::size_t(glyph) * std::size_t(p.glyphHeight);
    std::uint8_t any = 0, all = 0xFF;
    for (int line = 0; line < p.glyphHeight; ++line) {
      any |= rows[line];
      all &= rows[line];
    }
    const bool lineGraphics = (glyph & 0xE0) == 0xC0;
    shows[std::size_t(glyph)] = static_cast<std::uint8_t>(
        (any ? 1 : 0) | (all != 0xFF || (p.nineDot && !lineGraphics) ? 2 : 0));
  }
  std::uint32_t used = 0;
  const std::size_t cells = std::size_t(p.rows) * std::size_t(p.columns);
  for (std::size_t i = 0; i < cells; ++i) {
    const std::uint8_t code = p.cells[2 * i], attribute = p.cells[2 * i + 1];
    const bool second = p.glyphCount == 512 && (attribute & 0x08);
    const int foreground = attribute & (p.glyphCount == 512 ? 0x07 : 0x0F);
    const int background = p.blink ? (attribute >> 4) & 0x07 : attribute >> 4;
    const std::uint8_t what = shows[std::size_t(code) + (second ? 256 : 0)];
    if (what & 1) used |= 1u << foreground;
    if (what & 2) used |= 1u << background;
    if (used == 0xFFFF) break;
  }
  Palette palette;
  for (int colour = 0; colour < 16; ++colour) {
    if (!(used & (1u << colour))) continue;
    const std::uint32_t rgb = p.colours[std::size_t(colour)] & 0xFFFFFFu;
    std::size_t entry = 0;
    while (entry < palette.colours.size() && palette.colours[entry] != rgb) ++entry;
    if (entry == palette.colours.size()) palette.colours.push_back(rgb);
    palette.entryOf[std::size_t(colour)] = static_cast<std::uint8_t>(entry);
  }
  if (palette.colours.empty()) palette.colours.push_back(p.colours[0] & 0xFFFFFFu);
  palette.depth = palette.colours.size() <= 2 ? 1 : palette.colours.size() <= 4 ? 2 : 4;
  return palette;
}

// The pixel rows of the picture as it is drawn, before any stretching.
class RowMaker {
 public:
  RowMaker(const CellPicture& picture, const Palette& palette) : p_(picture), palette_(palette) {}

  // One source pixel row as colour numbers 0-15, one a byte.
  void Numbers(int y, std::uint8_t* out) const {
    const int row = y / p_.glyphHeight, line = y % p_.glyphHeight;
    const std::uint8_t* cell = p_.cells + 2 * std::size_t(row) * std::size_t(p_.columns);
    for (int column = 0; column < p_.columns; ++column, cell += 2) {
      std::uint8_t foreground, background, bits, ninth;
      Look(cell[0], cell[1], line, foreground, background, bits, ninth);
      for (int x = 0; x < 8; ++x) *out++ = (bits & (0x80 >> x)) ? foreground : background;
      if (p_.nineDot) *out++ = ninth ? foreground : background;
    }
  }

  // Palette entries packed at the palette's depth, straight from the
  // bitmaps: an 8-dot cell row is one select of two colours (Depth bytes),
  // a 9-dot one that and its ninth pixel. A text row's cells are looked up
  // once for all its pixel rows.
  template <int Depth, bool NineDot>
  void Packed(int y, std::uint8_t* out) {
    const int row = y / p_.glyphHeight, line = y % p_.glyphHeight;
    if (row != packedRow_) LookUpRow<Depth>(row);
    const SampleMasks& masks = kSampleMasks[Depth == 4 ? 2 : Depth - 1];
    std::uint64_t pending = 0;  // 9-dot cells: samples not yet a whole byte
    int filled = 0;
    for (const PackedCell& cell : packed_) {
      const std::uint8_t bits = cell.glyph[line];
      const std::uint32_t pixels = cell.back ^ (cell.differ & masks[bits]);
      if constexpr (NineDot) {
        const std::uint32_t ninth = cell.lineGraphics && (bits & 1) ? cell.front : cell.back;
        pending = pending << (9 * Depth) | std::uint64_t{pixels} << Depth |
                  (ninth & ((1u << Depth) - 1));
        for (filled += 9 * Depth; filled >= 8; filled -= 8) {
          *out++ = static_cast<std::uint8_t>(pending >> (filled - 8));
        }
      } else {
        for (int i = Depth - 1; i >= 0; --i) *out++ = static_cast<std::uint8_t>(pixels >> (8 * i));
      }
    }
    if (filled > 0) *out = static_cast<std::uint8_t>(pending << (8 - filled));
  }

  // One source pixel row as 0xFFRRGGBB.
  void Colours(int y, std::uint32_t* out) const {
    const int row = y / p_.glyphHeight, line = y % p_.glyphHeight;
    const std::size_t first = std::size_t(row) * std::size_t(p_.columns);
    for (int column = 0; column < p_.columns; ++column) {
      const std::uint8_t* cell = p_.cells + 2 * (first + std::size_t(column));
      std::uint8_t foreground, background, bits, ninth;
      Look(cell[0], cell[1], line, foreground, background, bits, ninth);
      std::uint32_t front, back;
      if (p_.cellColours) {
        front = p_.cellColours[2 * (first + std::size_t(column))];
        back = p_.cellColours[2 * (first + std::size_t(column)) + 1];
      } else {
        front = p_.colours[foreground];
        back = p_.colours[background];
      }
      front |= 0xFF000000u;
      back |= 0xFF000000u;
      for (int x = 0; x < 8; ++x) *out++ = (bits & (0x80 >> x)) ? front : back;
      if (p_.nineDot) *out++ = ninth ? front : back;
    }
  }

 private:
  void Look(std::uint8_t code, std::uint8_t attribute, int line, std::uint8_t& foreground,
            std::uint8_t& background, std::uint8_t& bits, std::uint8_t& ninth) const {
    AttributeColours(attribute, foreground, background);
    bits = GlyphRows(code, attribute)[line];
    ninth = static_cast<std::uint8_t>(LineGraphics(code) && (bits & 1));
  }
  void AttributeColours(std::uint8_t attribute, std::uint8_t& foreground,
                        std::uint8_t& background) const {
    foreground = static_cast<std::uint8_t>(attribute & (p_.glyphCount == 512 ? 0x07 : 0x0F));
    background = static_cast<std::uint8_t>(p_.blink ? (attribute >> 4) & 0x07 : attribute >> 4);
  }
  const std::uint8_t* GlyphRows(std::uint8_t code, std::uint8_t attribute) const {
    const bool second = p_.glyphCount == 512 && (attribute & 0x08);
    const std::size_t glyph = std::size_t(code) + (second ? 256 : 0);
    return p_.glyphs + glyph * std::size_t(p_.glyphHeight);
  }
  // Line graphics: the box-drawing codes carry their eighth column on.
  static bool LineGraphics(std::uint8_t code) { return (code & 0xE0) == 0xC0; }

  // A cell of the text row being packed: its glyph's bitmap, and its two
  // palette entries repeated over a cell row's samples.
  struct PackedCell {
    const std::uint8_t* glyph;
    std::uint32_t front, back, differ;
    bool lineGraphics;
  };

  template <int Depth>
  void LookUpRow(int row) {
    constexpr std::uint32_t kOnes = Depth == 4 ? 0x11111111u : Depth == 2 ? 0x5555u : 0xFFu;
    packed_.resize(std::size_t(p_.columns));
    const std::uint8_t* cell = p_.cells + 2 * std::size_t(row) * std::size_t(p_.columns);
    for (PackedCell& packed : packed_) {
      std::uint8_t foreground, background;
      AttributeColours(cell[1], foreground, background);
      const std::uint32_t front = palette_.entryOf[foreground] * kOnes;
      const std::uint32_t back = palette_.entryOf[background] * kOnes;
      packed = {GlyphRows(cell[0], cell[1]), front, back, front ^ back, LineGraphics(cell[0])};
      cell += 2;
    }
    packedRow_ = row;
  }

  const CellPicture& p_;
  const Palette& palette_;
  std::vector<PackedCell> packed_;
  int packedRow_ = -1;
};

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// A picture whose samples fit this goes through our compressor
// (png_deflate.h), which draws the lines as it reads them; a larger one, past
// the compressor's limit, band by band through one zlib stream at level 6's
// search. Either way memory stays that of a band, and all is on the caller's
// thread: in --each the workers are the callers.
constexpr std::size_t kWholeBytes = 1u << 30;
constexpr std::size_t kBandBytes = 1u << 20;

constexpr std::size_t kChunkBytes = 256 * 1024;  // compressed bytes per IDAT chunk

// The PNG's bytes as they are made.
class PngFile {
 public:
  explicit PngFile(std::string& out) : out_(out) {}

  bool Chunk(const char (&type)[5], const std::uint8_t* data, std::size_t length) {
    std::vector<std::uint8_t> head;
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    head.insert(head.end(), type, type + 4);
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, head.data() + 4, 4));
    if (length) crc = static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(length)));
    std::vector<std::uint8_t> tail;
    PutBigEndian(tail, crc);
    Write(head.data(), head.size());
    if (length) Write(data, length);
    Write(tail.data(), tail.size());
    return true;
  }
  bool Signature(const std::uint8_t (&bytes)[8]) {
    Write(bytes, 8);
    return true;
  }
  bool Data(const std::vector<std::uint8_t>& bytes) {
    const std::size_t chunks = bytes.size() / kChunkBytes + 1;
    out_.reserve(out_.size() + bytes.size() + 12 * chunks + 12);
    for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
      if (!Chunk("IDAT", bytes.data() + at, std::min(kChunkBytes, bytes.size() - at))) return false;
    }
    return true;
  }

 private:
  void Write(const std::uint8_t* data, std::size_t length) {
    out_.append(reinterpret_cast<const char*>(data), length);
  }
  std::string& out_;
};

// The samples of the picture's lines, made a band at a time, deflated and
// written as they come.
class Encoder final : public ScanLineSource {
 public:
  Encoder(const CellPicture& picture, const Palette& palette, PngFile& file)
      : picture_(picture), palette_(palette), rows_(picture, palette), file_(file) {
    width_ = CellPngWidth(picture);
    height_ = CellPngHeight(picture);
    indexed_ = Indexed(picture);
    lineBytes_ = 1 + (indexed_ ? (std::size_t(width_) * std::size_t(palette.depth) + 7) / 8
                               : std::size_t(width_) * 3);
    fast_ = indexed_ && picture.scale == 1;
    if (picture.aspect) taps_ = SharpTaps(SourceHeight(picture), height_ / picture.scale);
    const int sourceWidth = picture.columns * CellWidth(picture);
    numbers_.resize(std::size_t(sourceWidth));
    colours_[0].resize(std::size_t(sourceWidth));
    colours_[1].resize(std::size_t(sourceWidth));
    blended_.resize(std::size_t(sourceWidth));
  }

  bool Run() {
    const std::size_t total = lineBytes_ * std::size_t(height_);
    if (total <= kWholeBytes) {
      std::vector<std::uint8_t> zlib;
      DeflateScanLines(*this, total, lineBytes_, zlib, indexed_ ? 1 : 3);
      return file_.Data(zlib);
    }
    std::vector<std::uint8_t> samples;
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK ||
        deflateTune(&stream, 8, 32, 258, 128) != Z_OK) {
      deflateEnd(&stream);
      return false;
    }
    bool ok = true;
    std::vector<std::uint8_t> out;
    const std::size_t lines = std::max<std::size_t>(1, kBandBytes / lineBytes_);
    for (int y = 0; ok && y < height_;) {
      const int end = static_cast<int>(std::min<std::size_t>(std::size_t(height_), std::size_t(y) + lines));
      samples.resize(std::size_t(end - y) * lineBytes_);
      MakeLines(y, end, samples.data());
      const bool last = end == height_;
      stream.next_in = samples.data();
      stream.avail_in = static_cast<uInt>(samples.size());
      out.resize(deflateBound(&stream, static_cast<uLong>(samples.size())) + 64);
      do {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        ok = result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
        const std::vector<std::uint8_t> piece(out.begin(), out.begin() + static_cast<long>(out.size() - stream.avail_out));
        if (ok && !piece.empty()) ok = file_.Data(piece);
        if (result == Z_STREAM_END) break;
      } while (ok && (stream.avail_in > 0 || (last && stream.avail_out == 0)));
      y = end;
    }
    deflateEnd(&stream);
    return ok;
  }

  // The compressor's bytes, drawn as it asks: whole lines straight into
  // `out`, a line it asks for part of through one of its own.
  void Read(std::size_t from, std::size_t count, std::uint8_t* out) override {
    while (count > 0) {
      const int line = static_cast<int>(from / lineBytes_);
      const std::size_t skip = from % lineBytes_;
      if (skip == 0 && count >= lineBytes_) {
        const int lines = static_cast<int>(count / lineBytes_);
        MakeLines(line, line + lines, out);
        const std::size_t made = std::size_t(lines) * lineBytes_;
        from += made;
        out += made;
        count -= made;
        continue;
      }
      part_.resize(lineBytes_);
      MakeLines(line, line + 1, part_.data());
      const std::size_t take = std::min(count, lineBytes_ - skip);
      std::memcpy(out, part_.data() + skip, take);
      from += take;
      out += take;
      count -= take;
    }
  }

 private:
  void MakeLines(int from, int to, std::uint8_t* out) {
    for (int line = from; line < to; ++line) {
      out[0] = 0;  // no filter
      Line(line, out + 1);
      out += lineBytes_;
    }
  }

  void Line(int y, std::uint8_t* out) {
    const int scale = picture_.scale;
    if (fast_) {
      const bool nine = picture_.nineDot;
      switch (palette_.depth) {
        case 1: nine ? rows_.Packed<1, true>(y, out) : rows_.Packed<1, false>(y, out); return;
        case 2: nine ? rows_.Packed<2, true>(y, out) : rows_.Packed<2, false>(y, out); return;
        default: nine ? rows_.Packed<4, true>(y, out) : rows_.Packed<4, false>(y, out); return;
      }
    }
    if (indexed_) {
      rows_.Numbers(y / scale, numbers_.data());
      const int depth = palette_.depth;
      unsigned pending = 0;
      int filled = 0;
      for (const std::uint8_t number : numbers_) {
        const unsigned entry = palette_.entryOf[number];
        for (int i = 0; i < scale; ++i) {
          pending = pending << depth | entry;
          filled += depth;
          if (filled == 8) {
            *out++ = static_cast<std::uint8_t>(pending);
            pending = 0;
            filled = 0;
          }
        }
      }
      if (filled > 0) *out = static_cast<std::uint8_t>(pending << (8 - filled));
      return;
    }
    const std::uint32_t* row = nullptr;
    if (picture_.aspect) {
      const SharpTap tap = taps_[std::size_t(y / scale)];
      Source(tap.first, 0);
      if (tap.weight > 0) {
        Source(tap.first + 1, 1);
        BlendRow(colours_[0].data(), colours_[1].data(), tap.weight, blended_.data(),
                 static_cast<int>(blended_.size()));
        row = blended_.data();
      } else {
        row = colours_[0].data();
      }
    } else {
      Source(y / scale, 0);
      row = colours_[0].data();
    }
    for (std::size_t x = 0; x < blended_.size(); ++x) {
      for (int i = 0; i < scale; ++i) {
        *out++ = static_cast<std::uint8_t>(row[x] >> 16);
        *out++ = static_cast<std::uint8_t>(row[x] >> 8);
        *out++ = static_cast<std::uint8_t>(row[x]);
      }
    }
  }

  // Source line `y` into colours_[slot], made once for as long as it is asked.
  void Source(int y, int slot) {
    if (made_[slot] == y) return;
    if (made_[1 - slot] == y) {
      colours_[slot] = colours_[1 - slot];
    } else {
      rows_.Colours(y, colours_[slot].data());
    }
    made_[slot] = y;
  }

  const CellPicture& picture_;
  const Palette& palette_;
  RowMaker rows_;
  PngFile& file_;
  int width_ = 0, height_ = 0;
  bool indexed_ = true, fast_ = false;
  std::size_t lineBytes_ = 0;
  std::vector<SharpTap> taps_;
  std::vector<std::uint8_t> numbers_;
  std::vector<std::uint32_t> colours_[2];
  std::vector<std::uint32_t> blended_;
  std::vector<std::uint8_t> part_;  // a line the compressor reads part of
  int made_[2] = {-1, -1};
};

}  // namespace

int CellPngWidth(const CellPicture& picture) {
  return picture.columns * CellWidth(picture) * picture.scale;
}

int CellPngHeight(const CellPicture& picture) {
  const int source = SourceHeight(picture);
  const int stretched =
      picture.aspect ? static_cast<int>(std::lround(source * PixelAspect(picture))) : source;
  return stretched * picture.scale;
}

bool EncodeCellPng(const CellPicture& picture, std::string& png, std::string& error) {
  png.clear();
  if (picture.rows <= 0 || picture.columns <= 0) {
    error = "no rows to draw";
    return false;
  }
  if (picture.scale < 1 || std::int64_t{CellPngWidth(picture)} * CellPngHeight(picture) >
                               (std::int64_t{1} << 34)) {
    error = "the picture is too large to write";
    return false;
  }
  PngFile file(png);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(CellPngWidth(picture)));
  PutBigEndian(header, static_cast<std::uint32_t>(CellPngHeight(picture)));
  // Depth 1, 2 or 4 with a palette, or 8-bit RGB; deflate, no filters, no
  // interlace.
  const bool indexed = Indexed(picture);
  const Palette palette = indexed ? ShownPalette(picture) : Palette{};
  if (indexed) {
    header.insert(header.end(), {static_cast<std::uint8_t>(palette.depth), 3, 0, 0, 0});
  } else {
    header.insert(header.end(), {8, 2, 0, 0, 0});
  }
  std::vector<std::uint8_t> entries;
  for (const std::uint32_t rgb : palette.colours) {
    entries.insert(entries.end(), {static_cast<std::uint8_t>(rgb >> 16),
                                   static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
  }
  Encoder encoder(picture, palette, file);
  const bool written = file.Signature(kSignature) && file.Chunk("IHDR", header.data(), header.size()) &&
                       (!indexed || file.Chunk("PLTE", entries.data(), entries.size())) &&
                       encoder.Run() && file.Chunk("IEND", nullptr, 0);
  if (!written) {
    png.clear();
    error = "cannot compress the picture";
    return false;
  }
  return true;
}

}  // namespace platform
