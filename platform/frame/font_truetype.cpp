#include "platform/frame/font_truetype.h"

#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <vector>

#include "platform/frame/font_bytes.h"
#include "platform/pc/cp437.h"

namespace platform {
namespace {

// FreeType, loaded the first time a font needs it: linking it (with the
// libraries it brings) cost every start of a program about 0.8 ms, and the
// fonts of squares are read without it.
struct FreeType {
  decltype(&FT_Init_FreeType) Init;
  decltype(&FT_Done_FreeType) Done;
  decltype(&FT_New_Memory_Face) NewMemoryFace;
  decltype(&FT_Done_Face) DoneFace;
  decltype(&FT_Select_Charmap) SelectCharmap;
  decltype(&FT_Get_Char_Index) GetCharIndex;
  decltype(&FT_Load_Glyph) LoadGlyph;
  decltype(&FT_Set_Char_Size) SetCharSize;
};

const FreeType* LoadFreeType() {
  static const FreeType* const library = []() -> const FreeType* {
    // Kept for the rest of the process, as fonts may be read again.
    void* handle = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static FreeType functions;
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      complete = complete && function != nullptr;
    };
    find(functions.Init, "FT_Init_FreeType");
    find(functions.Done, "FT_Done_FreeType");
    find(functions.NewMemoryFace, "FT_New_Memory_Face");
    find(functions.DoneFace, "FT_Done_Face");
    find(functions.SelectCharmap, "FT_Select_Charmap");
    find(functions.GetCharIndex, "FT_Get_Char_Index");
    find(functions.LoadGlyph, "FT_Load_Glyph");
    find(functions.SetCharSize, "FT_Set_Char_Size");
    return complete ? &functions : nullptr;
  }();
  return library;
}

class Library {
 public:
  explicit Library(const FreeType& ft) : ft_(ft) {
    if (ft_.Init(&handle_) != 0) handle_ = nullptr;
  }
  ~Library() {
    if (handle_ != nullptr) ft_.Done(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  FT_Library get() const { return handle_; }

 private:
  const FreeType& ft_;
  FT_Library handle_ = nullptr;
};

class Face {
 public:
  explicit Face(const FreeType& ft) : ft_(ft) {}
  ~Face() {
    if (handle_ != nullptr) ft_.DoneFace(handle_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  FT_Face* out() { return &handle_; }
  FT_Face get() const { return handle_; }

 private:
  const FreeType& ft_;
  FT_Face handle_ = nullptr;
};

using GlyphIndices = std::array<FT_UInt, 256>;

// The cell in pixels and the size to draw at, found from the outlines: the
// largest grid that every point of the code page's glyphs, their advances and
// the font's ascender and descender lie on is one pixel.
struct Grid {
  int width = 0, height = 0, ascent = 0;
  FT_F26Dot6 emIn26Dot6 = 0;  // the em in pixels, 26.6 fixed point
  long unit = 0;              // font units a pixel
};

// One glyph's outline in font units, as FreeType loads it unscaled.
struct Point {
  long x, y;
  bool onCurve;
};
struct Outline {
  std::vector<Point> points;
  std::vector<int> contourEnds;  // the last point of each contour
  long advance = 0;
};

// The edges of a glyph's outline in font units, kept while the grid is found:
// a vertical edge at x = `at` from y = `from` to `to`, a horizontal one at
// y = `at` from x = `from` to `to`. `squares` stays true while every edge is
// vertical or horizontal between points on the curve: such outlines are drawn
// without FreeType. An edge is kept small, as a font has thousands:
// coordinates past 2^30 units (no pixel font's) leave the outline to FreeType.
struct Edge {
  std::int32_t at, from, to;
  bool vertical;
};
constexpr long kFarthest = long{1} << 30;
struct Outlines {
  std::vector<Edge> edges;
  std::array<std::uint32_t, 257> first{};  // glyph g's edges: [first[g], first[g + 1])
  bool squares = true;
};

// Finds the grid over the code page's 256 outlines, given one at a time.
class GridFinder {
 public:
  GridFinder(long ascender, long descender, long unitsPerEm)
      : ascender_(ascender),
        descender_(descender),
        unitsPerEm_(unitsPerEm),
        unit_(std::gcd(ascender, descender)) {
    kept_.edges.reserve(16384);  // reserved once rather than grown: growing cost a third
  }

  bool Add(const Outline& outline, std::string& error) {
    // Most points lie on the grid found so far: a remainder is cheaper than a gcd.
    for (const Point& point : outline.points) {
      for (const long coordinate : {point.x, point.y}) {
        if (unit_ == 0 || coordinate % unit_ != 0) unit_ = std::gcd(unit_, coordinate);
      }
    }
    if (advance_ >= 0 && advance_ != outline.advance) {
      error = "not a fixed-width font";
      return false;
    }
    advance_ = outline.advance;
    unit_ = std::gcd(unit_, advance_);
    kept_.first[glyphs_++] = static_cast<std::uint32_t>(kept_.edges.size());
    KeepEdges(outline);
    return true;
  }

  std::optional<Grid> Finish(std::string& error) {
    const long em64 = unitsPerEm_ * 64;
    Grid grid;
    if (unit_ > 0) {
      grid.width = static_cast<int>(advance_ / unit_);
      grid.height = static_cast<int>((ascender_ - descender_) / unit_);
      grid.ascent = static_cast<int>(ascender_ / unit_);
    }
    if (unit_ <= 0 || em64 % unit_ != 0 || (grid.width != 8 && grid.width != 9) ||
        grid.height < 1 || grid.height > kMaxGlyphHeight) {
      error = "not a pixel font of 8- or 9-dot cells 1 to 32 lines high";
      if (unit_ > 0 && em64 % unit_ == 0) {
        error += " (its glyphs are " + std::to_string(grid.width) + " x " +
                 std::to_string(grid.height) + " pixels)";
      }
      return std::nullopt;
    }
    grid.emIn26Dot6 = em64 / unit_;
    grid.unit = unit_;
    kept_.first[glyphs_] = static_cast<std::uint32_t>(kept_.edges.size());
    return grid;
  }

  const Outlines& kept() const { return kept_; }

 private:
  void KeepEdges(const Outline& outline) {
    int start = 0;
    for (const int end : outline.contourEnds) {
      for (int point = start; point <= end; ++point) {
        const Point& from = outline.points[std::size_t(point)];
        const Point& to = outline.points[std::size_t(point == end ? start : point + 1)];
        if (!from.onCurve || std::abs(from.x) > kFarthest || std::abs(from.y) > kFarthest ||
            std::abs(to.x) > kFarthest || std::abs(to.y) > kFarthest) {
          kept_.squares = false;
        }
        if (!kept_.squares) return;  // nothing more is kept
        const auto narrow = [](long coordinate) { return static_cast<std::int32_t>(coordinate); };
        if (from.x == to.x && from.y != to.y) {
          kept_.edges.push_back({narrow(from.x), narrow(from.y), narrow(to.y), true});
        } else if (from.y == to.y && from.x != to.x) {
          kept_.edges.push_back({narrow(from.y), narrow(from.x), narrow(to.x), false});
        } else if (from.y != to.y) {
          kept_.squares = false;
        }
      }
      start = end + 1;
    }
  }

  long ascender_, descender_, unitsPerEm_, unit_;
  long advance_ = -1;
  std::size_t glyphs_ = 0;
  Outlines kept_;
};

// Where a line of pixels (a row or a column) crosses an edge, in pixels, and
// whether a span of the outline starts there: the upward left side or the
// leftward bottom of a clockwise contour.
struct Crossing {
  long at;
  bool opens;
};
using Crossings = std::array<std::vector<Crossing>, kMaxGlyphHeight>;

// Whether the crossings of a line alternate: a span opened, then closed
// further on; where spans touch, the one closing comes first.
bool Alternate(std::vector<Crossing>& line) {
  const auto before = [](const Crossing& a, const Crossing& b) {
    return a.at != b.at ? a.at < b.at : a.opens < b.opens;
  };
  if (!std::is_sorted(line.begin(), line.end(), before))
    std::sort(line.begin(), line.end(), before);
  for (std::size_t i = 0; i < line.size(); i += 2) {
    if (i + 1 == line.size() || !line[i].opens || line[i + 1].opens ||
        line[i].at == line[i + 1].at) {
      return false;
    }
  }
  return true;
}

// One glyph of squares on the grid drawn into its cell, as FreeType's
// monochrome drawing at the native size draws it: on each row, between each
// upward edge and the downward edge after it, cut to the cell. That is the
// nonzero rule's fill as long as the edges alternate so, spans apart, on the
// rows and on the columns alike; a glyph otherwise (only a damaged font's:
// contours overlapping, turned about or flat) is refused and left to
// FreeType, whose pairing of edges and filling of dropouts then draw what no
// rule of windings does.
bool DrawSquares(const Outlines& kept, int glyph, const Grid& grid, std::uint8_t* lines,
                 Crossings& rows, Crossings& columns) {
  for (auto& row : rows) row.clear();
  for (auto& column : columns) column.clear();
  for (std::uint32_t i = kept.first[std::size_t(glyph)]; i < kept.first[std::size_t(glyph) + 1];
       ++i) {
    const Edge& edge = kept.edges[i];
    const long at = edge.at / grid.unit;
    const long low = std::min(edge.from, edge.to) / grid.unit,
               high = std::max(edge.from, edge.to) / grid.unit;
    if (edge.vertical) {
      // Rows top down: row y holds the units from ascent - y - 1 to ascent - y.
      // Lines past the cell are cut, as on the PC.
      const long top = std::max(0L, grid.ascent - high),
                 bottom = std::min(long{grid.height}, grid.ascent - low);
      for (long y = top; y < bottom; ++y) rows[std::size_t(y)].push_back({at, edge.to > edge.from});
    } else {
      for (long x = std::max(0L, low); x < std::min(high, long{kGlyphWidth}); ++x) {
        columns[std::size_t(x)].push_back({at, edge.to < edge.from});
      }
    }
  }
  for (int x = 0; x < kGlyphWidth; ++x) {
    if (!Alternate(columns[std::size_t(x)])) return false;
  }
  for (int y = 0; y < grid.height; ++y) {
    std::vector<Crossing>& row = rows[std::size_t(y)];
    if (!Alternate(row)) return false;
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < row.size(); i += 2) {
      for (long x = std::max(0L, row[i].at); x < std::min(row[i + 1].at, long{kGlyphWidth}); ++x) {
        bits |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    lines[y] = bits;
  }
  return true;
}

// The font's tables read directly, for the fonts of squares: a Unicode cmap of
// format 4 and simple glyphs. Only a well-made font is read: where FreeType
// would mend or make do (tables cut short, overlapping cmap segments, loca
// entries past the glyphs), its reading is its own, so anything else (or
// anything out of bounds) is left to FreeType, which also gives the reasons a
// font is refused.
class TrueTypeReader {
 public:
  explicit TrueTypeReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<PixelFont> Read() {
    if (!Tables()) return std::nullopt;
    const long unitsPerEm = U16(head_.at + 18);
    const std::uint32_t locaFormat = U16(head_.at + 50);
    const long ascender = S16(hhea_.at + 4), descender = S16(hhea_.at + 6);
    const std::size_t metrics = U16(hhea_.at + 34), glyphCount = U16(maxp_.at + 4);
    const std::size_t locaEntry = locaFormat == 1 ? 4 : 2;
    // FreeType takes other metrics when both are zero: left to it.
    if (!ok_ || (ascender == 0 && descender == 0) || unitsPerEm < 16 || unitsPerEm > 16384 ||
        locaFormat > 1 || metrics == 0 || metrics > glyphCount || glyphCount == 0xFFFF ||
        hmtx_.length < 4 * metrics + 2 * (glyphCount - metrics) ||
        loca_.length < locaEntry * (glyphCount + 1) || !CmapReadable()) {
      return std::nullopt;
    }
    GridFinder finder(ascender, descender, unitsPerEm);
    Outline outline;
    std::string ignored;
    for (int code = 0; code < 256; ++code) {
      const std::size_t glyph = GlyphOf(cp437::ToUnicode(static_cast<std::uint8_t>(code)));
      if (!ok_ || glyph == 0 || glyph >= glyphCount) return std::nullopt;
      const std::size_t metric = std::min(glyph, metrics - 1);
      outline.advance = U16(hmtx_.at + 4 * metric);
      const long leftBearing = glyph < metrics
                                   ? S16(hmtx_.at + 4 * glyph + 2)
                                   : S16(hmtx_.at + 4 * metrics + 2 * (glyph - metrics));
      const std::size_t from = Location(glyph, locaFormat), to = Location(glyph + 1, locaFormat);
      if (!ok_ || to < from || to > glyf_.length ||
          !Glyph(glyf_.at + from, to - from, leftBearing, outline) ||
          !finder.Add(outline, ignored)) {
        return std::nullopt;
      }
    }
    const auto grid = finder.Finish(ignored);
    if (!grid || !finder.kept().squares) return std::nullopt;
    PixelFont pixel{Font::Blank(grid->height), grid->width};
    Crossings rows, columns;
    for (int code = 0; code < 256; ++code) {
      if (!DrawSquares(finder.kept(), code, *grid, pixel.font.Glyph(code).data(), rows, columns)) {
        return std::nullopt;
      }
    }
    return pixel;
  }

 private:
  struct Table {
    std::size_t at = 0, length = 0;
  };

  bool Has(std::size_t at, std::size_t length) {
    ok_ = ok_ && at <= bytes_.size() && length <= bytes_.size() - at;
    return ok_;
  }
  std::uint32_t U8(std::size_t at) { return Has(at, 1) ? bytes_[at] : 0; }
  std::uint32_t U16(std::size_t at) {
    return Has(at, 2) ? std::uint32_t(bytes_[at]) << 8 | bytes_[at + 1] : 0;
  }
  long S16(std::size_t at) { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) { return U16(at) << 16 | U16(at + 2); }

  std::size_t Location(std::size_t glyph, std::uint32_t format) {
    return format == 1 ? U32(loca_.at + 4 * glyph) : 2 * std::size_t(U16(loca_.at + 2 * glyph));
  }

  bool Tables() {
    // TrueType outlines: version 1.0 or Apple's "true".
    const std::uint32_t version = U32(0);
    if (version != 0x00010000 && version != 0x74727565) return false;
    const std::size_t count = U16(4);
    for (std::size_t i = 0; ok_ && i < count; ++i) {
      const std::size_t record = 12 + 16 * i;
      const std::uint32_t tag = U32(record), offset = U32(record + 8), length = U32(record + 12);
      if (!Has(offset, length)) return false;
      Table* table = nullptr;
      switch (tag) {
        case 0x68656164: table = &head_; break;  // head
        case 0x68686561: table = &hhea_; break;  // hhea
        case 0x686D7478: table = &hmtx_; break;  // hmtx
        case 0x6D617870: table = &maxp_; break;  // maxp
        case 0x636D6170: table = &cmap_; break;  // cmap
        case 0x6C6F6361: table = &loca_; break;  // loca
        case 0x676C7966: table = &glyf_; break;  // glyf
        default: break;
      }
      if (table == nullptr) continue;
      if (table->at != 0) return false;  // a table twice
      *table = {offset, length};
    }
    for (const Table& table : {head_, hhea_, hmtx_, maxp_, cmap_, loca_, glyf_}) {
      if (table.at == 0) return false;
    }
    if (head_.length < 54 || hhea_.length < 36 || maxp_.length < 6 || cmap_.length < 4)
      return false;
    // The Unicode table FreeType selects is one of the Unicode encodings (all
    // of Unicode's and ISO's own, Windows' BMP and full repertoire): they must
    // all be the same table, so that which one it takes makes no difference.
    const std::size_t encodings = U16(cmap_.at + 2);
    if (cmap_.length < 4 + 8 * encodings) return false;
    std::size_t offset = 0;
    for (std::size_t i = 0; ok_ && i < encodings; ++i) {
      const std::size_t record = cmap_.at + 4 + 8 * i;
      const std::uint32_t platform = U16(record), encoding = U16(record + 2);
      if (platform != 0 && platform != 2 && !(platform == 3 && (encoding == 1 || encoding == 10)))
        continue;
      const std::size_t at = U32(record + 4);
      if (offset != 0 && at != offset) return false;
      offset = at;
    }
    if (!ok_ || offset == 0 || offset > cmap_.length - 4) return false;
    map_ = {cmap_.at + offset, U16(cmap_.at + offset + 2)};
    return ok_ && U16(map_.at) == 4 && map_.length <= cmap_.length - offset;
  }

  // Format 4 as its definition has it, nothing that FreeType would read its
  // own way: segments in order, apart, their glyph indices within the table.
  bool CmapReadable() {
    const std::uint32_t twice = U16(map_.at + 6);
    const std::size_t segments = twice / 2;
    if (!ok_ || twice % 2 != 0 || segments == 0 || map_.length < 16 + 8 * segments) return false;
    const std::size_t ends = map_.at + 14, starts = ends + 2 * segments + 2;
    const std::size_t ranges = starts + 4 * segments, indices = ranges + 2 * segments;
    for (std::size_t s = 0; s < segments; ++s) {
      const std::uint32_t start = U16(starts + 2 * s), end = U16(ends + 2 * s),
                          range = U16(ranges + 2 * s);
      if (start > end || (s > 0 && start <= U16(ends + 2 * (s - 1))) || range == 0xFFFF)
        return false;
      const std::size_t first = ranges + 2 * s + range;
      if (range != 0 && (first < indices || first + 2 * (end - start + 1) > map_.at + map_.length))
        return false;
    }
    return ok_;
  }

  std::size_t GlyphOf(std::uint32_t code) {
    const std::size_t segments = U16(map_.at + 6) / 2;
    const std::size_t ends = map_.at + 14, starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    // The segment ending at or after the code: the ends are in order.
    std::size_t low = 0, high = segments;
    while (ok_ && low < high) {
      const std::size_t middle = (low + high) / 2;
      if (U16(ends + 2 * middle) < code) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    if (!ok_ || low == segments) return 0;
    const std::uint32_t start = U16(starts + 2 * low);
    if (start > code) return 0;
    const std::uint32_t delta = U16(deltas + 2 * low), range = U16(ranges + 2 * low);
    if (range == 0) return (code + delta) & 0xFFFF;
    const std::uint32_t glyph = U16(ranges + 2 * low + range + 2 * (code - start));
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
  }

  // A simple glyph's points, moved as FreeType moves them: the origin where
  // the left side bearing puts it.
  bool Glyph(std::size_t at, std::size_t length, long leftBearing, Outline& outline) {
    outline.points.clear();
    outline.contourEnds.clear();
    if (length == 0) return ok_;  // a blank glyph
    const long contours = S16(at);
    if (!ok_ || contours < 0 || !Has(at, length)) return false;  // composite glyphs: FreeType's
    const long shift = leftBearing - S16(at + 2);
    std::size_t next = at + 10;
    int last = -1;
    for (long c = 0; c < contours; ++c, next += 2) {
      const int end = static_cast<int>(U16(next));
      if (end <= last) return false;
      outline.contourEnds.push_back(last = end);
    }
    const std::size_t points = std::size_t(last + 1);
    next += 2 + U16(next);  // the instructions
    std::vector<std::uint8_t> flags;
    flags.reserve(points);
    while (ok_ && flags.size() < points) {
      const std::uint8_t flag = static_cast<std::uint8_t>(U8(next++));
      flags.push_back(flag);
      if (flag & 0x08) flags.insert(flags.end(), U8(next++), flag);
    }
    if (!ok_ || flags.size() != points) return false;
    outline.points.resize(points);
    long value = 0;
    for (std::size_t p = 0; p < points;
         ++p) {  // x: short (bit 1, sign bit 4), same (bit 4) or long
      const std::uint8_t flag = flags[p];
      if (flag & 0x02) {
        value += (flag & 0x10) ? long(U8(next)) : -long(U8(next));
        next += 1;
      } else if (!(flag & 0x10)) {
        value += S16(next);
        next += 2;
      }
      outline.points[p].x = value + shift;
      outline.points[p].onCurve = flag & 0x01;
    }
    value = 0;
    for (std::size_t p = 0; p < points; ++p) {  // y: bits 2 and 5 likewise
      const std::uint8_t flag = flags[p];
      if (flag & 0x04) {
        value += (flag & 0x20) ? long(U8(next)) : -long(U8(next));
        next += 1;
      } else if (!(flag & 0x20)) {
        value += S16(next);
        next += 2;
      }
      outline.points[p].y = value;
    }
    return ok_ && next <= at + length;
  }

  std::span<const std::uint8_t> bytes_;
  bool ok_ = true;
  Table head_, hhea_, hmtx_, maxp_, cmap_, loca_, glyf_, map_;
};

// One glyph drawn monochrome at the native size into its cell; the columns
// past the eighth are the adapter's and left out.
bool DrawGlyph(const FreeType& ft, FT_Face face, FT_UInt index, const Grid& grid,
               std::uint8_t* lines) {
  if (ft.LoadGlyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING) != 0) {
    return false;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0) return false;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = grid.ascent - slot->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= grid.height) continue;  // a glyph reaching past its cell is cut, as on the PC
    const std::uint8_t* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = slot->bitmap_left + static_cast<int>(column);
      if (x < 0 || x >= kGlyphWidth || !(source[column / 8] & (0x80 >> (column % 8)))) continue;
      lines[y] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  return true;
}

std::optional<PixelFont> ParseWithFreeType(std::span<const std::uint8_t> bytes,
                                           std::string& error) {
  const FreeType* ft = LoadFreeType();
  if (ft == nullptr) {
    error = "FreeType cannot start (libfreetype.so.6)";
    return std::nullopt;
  }
  const Library library(*ft);
  Face face(*ft);
  if (library.get() == nullptr) {
    error = "FreeType cannot start";
    return std::nullopt;
  }
  if (ft->NewMemoryFace(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                        face.out()) != 0 ||
      !FT_IS_SCALABLE(face.get())) {
    error = "not a TrueType font";
    return std::nullopt;
  }
  if (ft->SelectCharmap(face.get(), FT_ENCODING_UNICODE) != 0) {
    error = "no Unicode table";
    return std::nullopt;
  }
  GlyphIndices indices{};
  int missing = 0;
  for (int code = 0; code < 256; ++code) {
    indices[code] = ft->GetCharIndex(face.get(), cp437::ToUnicode(static_cast<std::uint8_t>(code)));
    missing += indices[code] == 0 ? 1 : 0;
  }
  if (missing > 0) {
    error = "lacks " + std::to_string(missing) + " of the code page 437 characters";
    return std::nullopt;
  }
  GridFinder finder(face.get()->ascender, face.get()->descender, face.get()->units_per_EM);
  Outline outline;
  long left = 0, right = 0, bottom = 0, top = 0;  // what the outlines cover
  for (const FT_UInt index : indices) {
    if (ft->LoadGlyph(face.get(), index, FT_LOAD_NO_SCALE) != 0 ||
        face.get()->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      error = "a glyph without an outline";
      return std::nullopt;
    }
    const FT_Outline& loaded = face.get()->glyph->outline;
    outline.points.resize(std::size_t(loaded.n_points));
    for (int point = 0; point < loaded.n_points; ++point) {
      outline.points[std::size_t(point)] = {long{loaded.points[point].x},
                                            long{loaded.points[point].y},
                                            (loaded.tags[point] & FT_CURVE_TAG_ON) != 0};
      left = std::min(left, long{loaded.points[point].x});
      right = std::max(right, long{loaded.points[point].x});
      bottom = std::min(bottom, long{loaded.points[point].y});
      top = std::max(top, long{loaded.points[point].y});
    }
    outline.contourEnds.assign(loaded.contours, loaded.contours + loaded.n_contours);
    outline.advance = face.get()->glyph->advance.x;
    if (!finder.Add(outline, error)) return std::nullopt;
  }
  const auto grid = finder.Finish(error);
  if (!grid) return std::nullopt;
  // FreeType draws a glyph's whole outline, cut to the cell only here: one
  // reaching far past it (no pixel font's) took a 35 MB bitmap and 20 ms a
  // code, seconds for the code page, from a file of 2 KB.
  const long width = long{grid->width} * grid->unit, height = long{grid->height} * grid->unit;
  const long ascent = long{grid->ascent} * grid->unit;
  if (left < -width || right > 2 * width || bottom < ascent - 2 * height || top > ascent + height) {
    error = "a glyph reaching far past its cell";
    return std::nullopt;
  }
  if (ft->SetCharSize(face.get(), 0, grid->emIn26Dot6, 72, 72) != 0) {
    error = "cannot be drawn at its native size";
    return std::nullopt;
  }
  PixelFont pixel{Font::Blank(grid->height), grid->width};
  for (int code = 0; code < 256; ++code) {
    if (!DrawGlyph(*ft, face.get(), indices[code], *grid, pixel.font.Glyph(code).data())) {
      error = "cannot draw glyph " + std::to_string(code);
      return std::nullopt;
    }
  }
  return pixel;
}

}  // namespace

bool LooksLikeTrueType(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kTrueType[] = {0x00, 0x01, 0x00, 0x00};
  return bytes.size() >= 4 &&
         (std::memcmp(bytes.data(), kTrueType, 4) == 0 ||
          std::memcmp(bytes.data(), "true", 4) == 0 || std::memcmp(bytes.data(), "OTTO", 4) == 0);
}

std::optional<PixelFont> ParsePixelTrueType(std::span<const std::uint8_t> bytes, std::string& error,
                                            GlyphDrawing drawing) {
  // Reading and drawing the squares here takes tens of microseconds where
  // FreeType's loading and drawing of all 256 glyphs took about a millisecond
  // of every export's start.
  if (drawing != GlyphDrawing::kFreeType) {
    if (auto font = TrueTypeReader(bytes).Read()) return font;
  }
  if (drawing == GlyphDrawing::kSquaresOnly) {
    error = "not a font of squares read without FreeType";
    return std::nullopt;
  }
  return ParseWithFreeType(bytes, error);
}

std::optional<PixelFont> LoadPixelTrueType(const std::string& path, std::string& error) {
  const auto bytes = ReadFontBytes(path, error);
  if (!bytes) return std::nullopt;
  auto font = ParsePixelTrueType(*bytes, error);
  if (!font) error = path + ": " + error;
  return font;
}

}  // namespace platform
