#include "platform/frame/font_truetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/frame/font_bytes.h"
#include "platform/pc/cp437.h"

namespace platform {
namespace {

class Library {
 public:
  Library() {
    if (FT_Init_FreeType(&handle_) != 0) handle_ = nullptr;
  }
  ~Library() {
    if (handle_ != nullptr) FT_Done_FreeType(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  FT_Library get() const { return handle_; }

 private:
  FT_Library handle_ = nullptr;
};

class Face {
 public:
  Face() = default;
  ~Face() {
    if (handle_ != nullptr) FT_Done_Face(handle_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  FT_Face* out() { return &handle_; }
  FT_Face get() const { return handle_; }

 private:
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

// The vertical edges of a glyph's outline in font units, kept while the grid
// is found. `squares` stays true while every edge is vertical or horizontal
// between points on the curve: such outlines are drawn without FreeType.
struct Edge {
  long x, fromY, toY;
};
struct Outlines {
  std::vector<Edge> edges;
  std::array<std::uint32_t, 257> first{};  // glyph g's edges: [first[g], first[g + 1])
  bool squares = true;
};

void KeepEdges(const FT_Outline& outline, Outlines& kept) {
  int start = 0;
  for (int contour = 0; contour < outline.n_contours; ++contour) {
    const int end = outline.contours[contour];
    for (int point = start; point <= end; ++point) {
      const FT_Vector from = outline.points[point];
      const FT_Vector to = outline.points[point == end ? start : point + 1];
      if (!(outline.tags[point] & FT_CURVE_TAG_ON)) kept.squares = false;
      if (from.x == to.x && from.y != to.y) {
        kept.edges.push_back({from.x, from.y, to.y});
      } else if (from.y != to.y) {
        kept.squares = false;
      }
    }
    start = end + 1;
  }
}

std::optional<Grid> FindGrid(FT_Face face, const GlyphIndices& indices, Outlines& kept,
                             std::string& error) {
  long unit = std::gcd(long{face->ascender}, long{face->descender});
  long advance = -1;
  for (std::size_t glyph = 0; glyph < indices.size(); ++glyph) {
    if (FT_Load_Glyph(face, indices[glyph], FT_LOAD_NO_SCALE) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      error = "a glyph without an outline";
      return std::nullopt;
    }
    const FT_Outline& outline = face->glyph->outline;
    // Most points lie on the grid found so far: a remainder is cheaper than a gcd.
    for (int point = 0; point < outline.n_points; ++point) {
      for (const long coordinate : {long{outline.points[point].x}, long{outline.points[point].y}}) {
        if (unit == 0 || coordinate % unit != 0) unit = std::gcd(unit, coordinate);
      }
    }
    kept.first[glyph] = static_cast<std::uint32_t>(kept.edges.size());
    KeepEdges(outline, kept);
    if (advance >= 0 && advance != face->glyph->advance.x) {
      error = "not a fixed-width font";
      return std::nullopt;
    }
    advance = face->glyph->advance.x;
    unit = std::gcd(unit, advance);
  }
  const long em64 = long{face->units_per_EM} * 64;
  Grid grid;
  if (unit > 0) {
    grid.width = static_cast<int>(advance / unit);
    grid.height = static_cast<int>((face->ascender - face->descender) / unit);
    grid.ascent = static_cast<int>(face->ascender / unit);
  }
  if (unit <= 0 || em64 % unit != 0 || (grid.width != 8 && grid.width != 9) || grid.height < 1 ||
      grid.height > kMaxGlyphHeight) {
    error = "not a pixel font of 8- or 9-dot cells 1 to 32 lines high";
    if (unit > 0 && em64 % unit == 0) {
      error += " (its glyphs are " + std::to_string(grid.width) + " x " +
               std::to_string(grid.height) + " pixels)";
    }
    return std::nullopt;
  }
  grid.emIn26Dot6 = em64 / unit;
  grid.unit = unit;
  kept.first[indices.size()] = static_cast<std::uint32_t>(kept.edges.size());
  return grid;
}

// One glyph of squares on the grid drawn into its cell: a pixel is set where
// its centre lies inside the outline by the nonzero rule, as FreeType's
// monochrome drawing at the native size sets it. A ray from a centre to the
// right crosses the vertical edges right of it on the rows the edge spans:
// each edge adds its direction to the pixels left of it on those rows.
void DrawSquares(const Outlines& kept, int glyph, const Grid& grid, std::uint8_t* lines) {
  std::array<std::array<int, kGlyphWidth + 1>, kMaxGlyphHeight> winding{};
  for (std::uint32_t i = kept.first[std::size_t(glyph)]; i < kept.first[std::size_t(glyph) + 1]; ++i) {
    const Edge& edge = kept.edges[i];
    const long low = std::min(edge.fromY, edge.toY) / grid.unit;
    const long high = std::max(edge.fromY, edge.toY) / grid.unit;
    const int direction = edge.toY > edge.fromY ? 1 : -1;
    const long column = std::clamp(edge.x / grid.unit, 0L, long{kGlyphWidth});
    // Rows top down: row y holds the units from ascent - y - 1 to ascent - y.
    const long top = std::max(0L, grid.ascent - high), bottom = std::min(long{grid.height}, grid.ascent - low);
    for (long y = top; y < bottom; ++y) {
      winding[std::size_t(y)][0] += direction;
      winding[std::size_t(y)][std::size_t(column)] -= direction;
    }
  }
  for (int y = 0; y < grid.height; ++y) {
    std::uint8_t bits = 0;
    int sum = 0;
    for (int x = 0; x < kGlyphWidth; ++x) {
      sum += winding[std::size_t(y)][std::size_t(x)];
      if (sum != 0) bits |= static_cast<std::uint8_t>(0x80 >> x);
    }
    lines[y] = bits;
  }
}

// One glyph drawn monochrome at the native size into its cell; the columns
// past the eighth are the adapter's and left out.
bool DrawGlyph(FT_Face face, FT_UInt index, const Grid& grid, std::uint8_t* lines) {
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING) != 0) {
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

}  // namespace

bool LooksLikeTrueType(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kTrueType[] = {0x00, 0x01, 0x00, 0x00};
  return bytes.size() >= 4 &&
         (std::memcmp(bytes.data(), kTrueType, 4) == 0 ||
          std::memcmp(bytes.data(), "true", 4) == 0 || std::memcmp(bytes.data(), "OTTO", 4) == 0);
}

std::optional<PixelFont> ParsePixelTrueType(std::span<const std::uint8_t> bytes,
                                            std::string& error, GlyphDrawing drawing) {
  const Library library;
  Face face;
  if (library.get() == nullptr) {
    error = "FreeType cannot start";
    return std::nullopt;
  }
  if (FT_New_Memory_Face(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                         face.out()) != 0 ||
      !FT_IS_SCALABLE(face.get())) {
    error = "not a TrueType font";
    return std::nullopt;
  }
  if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0) {
    error = "no Unicode table";
    return std::nullopt;
  }
  GlyphIndices indices{};
  int missing = 0;
  for (int code = 0; code < 256; ++code) {
    indices[code] =
        FT_Get_Char_Index(face.get(), cp437::ToUnicode(static_cast<std::uint8_t>(code)));
    missing += indices[code] == 0 ? 1 : 0;
  }
  if (missing > 0) {
    error = "lacks " + std::to_string(missing) + " of the code page 437 characters";
    return std::nullopt;
  }
  Outlines kept;
  const auto grid = FindGrid(face.get(), indices, kept, error);
  if (!grid) return std::nullopt;
  PixelFont pixel{Font::Blank(grid->height), grid->width};
  // Drawing the squares here takes microseconds where FreeType's drawing of
  // all 256 glyphs took about a millisecond of every export's start.
  if (kept.squares && drawing == GlyphDrawing::kSquaresWherePossible) {
    for (int code = 0; code < 256; ++code) DrawSquares(kept, code, *grid, pixel.font.Glyph(code).data());
    return pixel;
  }
  if (FT_Set_Char_Size(face.get(), 0, grid->emIn26Dot6, 72, 72) != 0) {
    error = "cannot be drawn at its native size";
    return std::nullopt;
  }
  for (int code = 0; code < 256; ++code) {
    if (!DrawGlyph(face.get(), indices[code], *grid, pixel.font.Glyph(code).data())) {
      error = "cannot draw glyph " + std::to_string(code);
      return std::nullopt;
    }
  }
  return pixel;
}

std::optional<PixelFont> LoadPixelTrueType(const std::string& path, std::string& error) {
  const auto bytes = ReadFontBytes(path, error);
  if (!bytes) return std::nullopt;
  auto font = ParsePixelTrueType(*bytes, error);
  if (!font) error = path + ": " + error;
  return font;
}

}  // namespace platform
