// The TrueType pixel-font reader on fonts made here of squares: the glyphs
// come back bit for bit, drawn by the reader and by FreeType alike, in every
// cell and table layout; damaged copies are read within their bounds.
#include "platform/frame/font_truetype.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/square_font.h"

namespace platform {
namespace {

using testsupport::SquareFont;
using testsupport::SquareFontShape;

// Glyph lines of every kind: blanks, the full block, glyphs shared by several
// codes (their characters apart, so the table maps them by index) and lines
// of one pixel, runs and gaps at both edges.
std::vector<std::uint8_t> PatternBits(int height) {
  std::vector<std::uint8_t> bits(256 * std::size_t(height));
  for (int code = 0; code < 256; ++code) {
    const int source = code >= 0x80 && code < 0x88 ? 'A' : code;
    for (int y = 0; y < height; ++y) {
      std::uint8_t line = static_cast<std::uint8_t>((source * 0x9D + y * 0x3B) ^ (source >> 3) * y);
      if (source == 0 || source == 0x20) line = 0;
      if (source == 0xDB) line = 0xFF;
      bits[std::size_t(code * height + y)] = line;
    }
  }
  return bits;
}

// A font the reader takes must be drawn as FreeType draws it; else it is
// FreeType's to draw.
void ExpectLeftToFreeTypeOrReadAlike(const std::vector<std::uint8_t>& bytes, const char* name) {
  std::string squaresError, freeTypeError;
  const auto freeType = ParsePixelTrueType(bytes, freeTypeError, GlyphDrawing::kFreeType);
  ASSERT_TRUE(freeType) << name << ": " << freeTypeError;
  const auto squares = ParsePixelTrueType(bytes, squaresError, GlyphDrawing::kSquaresOnly);
  if (squares) {
    EXPECT_EQ(squares->font, freeType->font) << name;
  }
}

struct Shaped {
  const char* name;
  SquareFontShape shape;
};
const Shaped kShapes[] = {
    {"VGA 8 x 16", {}},
    {"9-dot cells, long offsets, one advance",
     {.width = 9, .longOffsets = true, .longMetrics = 1, .ninthColumn = true}},
    {"EGA 8 x 14, 64 units a pixel", {.height = 14, .ascent = 11, .unit = 64, .unitsPerEm = 896}},
    {"CGA 8 x 8, an em not a power of two",
     {.height = 8, .ascent = 7, .unit = 100, .unitsPerEm = 800}},
    {"32 lines, all above the baseline",
     {.height = 32, .ascent = 32, .unit = 16, .unitsPerEm = 512}},
    {"1 line, two metrics",
     {.height = 1, .ascent = 1, .unit = 256, .unitsPerEm = 2048, .longMetrics = 2}},
};

TEST(SquareFonts, GlyphsComeBackBitForBitFromTheReaderAndFreeType) {
  for (const Shaped& c : kShapes) {
    auto bits = PatternBits(c.shape.height);
    const auto bytes = SquareFont(c.shape, bits);
    // 00h and 20h share U+0020: 00h is drawn as 20h.
    std::copy_n(bits.begin() + 0x20 * c.shape.height, c.shape.height, bits.begin());
    for (const GlyphDrawing drawing : {GlyphDrawing::kSquaresOnly, GlyphDrawing::kFreeType}) {
      std::string error;
      const auto font = ParsePixelTrueType(bytes, error, drawing);
      ASSERT_TRUE(font) << c.name << ": " << error;
      EXPECT_EQ(font->width, c.shape.width) << c.name;
      EXPECT_EQ(font->font.height, c.shape.height) << c.name;
      EXPECT_EQ(font->font.count, 256) << c.name;
      EXPECT_TRUE(font->font.nineDotBits.empty()) << c.name;
      EXPECT_EQ(font->font.bits, bits)
          << c.name << (drawing == GlyphDrawing::kFreeType ? ", FreeType" : "");
    }
  }
}

// Cut short or with a byte overwritten: whatever the reader draws (never past
// the bytes, as the sanitizer build checks) is what FreeType draws of them.
TEST(SquareFonts, DamagedFontsReadWithinBoundsAsFreeTypeReadsThem) {
  for (const Shaped& c : kShapes) {
    const auto whole = SquareFont(c.shape, PatternBits(c.shape.height));
    std::vector<std::vector<std::uint8_t>> damaged;
    for (std::size_t length = 0; length < whole.size(); length += whole.size() / 23 + 1) {
      damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
    }
    for (std::size_t at = 4; at < whole.size(); at += whole.size() / 97 + 1) {
      for (const int flip : {0x01, 0x80, 0xFF}) {
        damaged.push_back(whole);
        damaged.back()[at] ^= static_cast<std::uint8_t>(flip);
      }
    }
    for (const auto& bytes : damaged) {
      std::string squaresError, freeTypeError;
      const auto squares = ParsePixelTrueType(bytes, squaresError, GlyphDrawing::kSquaresOnly);
      EXPECT_TRUE(squares || !squaresError.empty());
      const auto freeType = ParsePixelTrueType(bytes, freeTypeError, GlyphDrawing::kFreeType);
      if (squares && freeType) {
        EXPECT_EQ(squares->width, freeType->width) << c.name << ", " << bytes.size() << " bytes";
        EXPECT_EQ(squares->font, freeType->font) << c.name << ", " << bytes.size() << " bytes";
      }
    }
  }
}

// Damage the fuzzer found, to a font of SampleGlyphs in 9-dot cells of 14
// lines: FreeType reads each its own way (a segment of the cmap made to
// overlap the next, the glyf table cut short of its last glyphs), so the
// reader must leave it to FreeType or read it alike.
TEST(SquareFonts, FontsFreeTypeMendsAreLeftToIt) {
  const SquareFontShape nineDot = testsupport::NineDotLongOffsetsShape();
  const struct {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
  } cases[] = {
      {"a cmap segment's end past the next's", {{177, 0xE6}, {663, 0xD2}}},
      {"glyf shorter than its glyphs",
       {{42, 0x09},
        {313, 0x7E},
        {663, 0xD2},
        {3575, 0x40},
        {3576, 0x02},
        {3577, 0x00},
        {3578, 0xFF}}},
  };
  for (const auto& c : cases) {
    auto bytes = SquareFont(nineDot, testsupport::SampleGlyphs(nineDot.height));
    for (const auto& [at, value] : c.bytes) bytes.at(at) = value;
    ExpectLeftToFreeTypeOrReadAlike(bytes, c.name);
  }
}

// Outlines of squares that FreeType fills its own way, added to the full
// block or to FFh's blank: the reader must leave the font to FreeType or draw
// it alike.
TEST(SquareFonts, OutlinesFreeTypeFillsItsOwnWayAreLeftToIt) {
  const struct {
    const char* name;
    int code;
    std::vector<std::vector<std::pair<int, int>>> contours;
  } cases[] = {
      // An edge's coordinate changed moves every later point: a rectangle turned about.
      {"a contour turned about over the glyph", 0xDB, {{{0, 0}, {3, 0}, {3, 1}, {0, 1}}}},
      {"a contour turned about, reaching past the cell",
       0xDB,
       {{{-6, 0}, {3, 0}, {3, 1}, {-6, 1}}}},
      {"two contours over one another", 0xDB, {{{0, 0}, {0, 2}, {8, 2}, {8, 0}}}},
      {"a flat contour on the baseline", 0xFF, {{{1, 0}, {1, 0}, {5, 0}, {5, 0}}}},
      {"a flat contour up the middle", 0xFF, {{{4, -2}, {4, 6}, {4, 6}, {4, -2}}}},
  };
  for (const auto& c : cases) {
    SquareFontShape shape;
    shape.extraContours = c.contours;
    shape.extraCode = c.code;
    const auto bytes = SquareFont(shape, testsupport::SampleGlyphs(shape.height));
    ExpectLeftToFreeTypeOrReadAlike(bytes, c.name);
  }
}

// A rectangle of 16,000 pixels from FFh's origin: FreeType would draw it
// whole for each code it has; it is refused. The reader draws it cut.
TEST(SquareFonts, GlyphsReachingFarPastTheCellAreNotDrawnWhole) {
  SquareFontShape shape{.unit = 2, .unitsPerEm = 16};
  shape.extraContours = {{{0, 0}, {0, 16000}, {16000, 16000}, {16000, 0}}};
  shape.extraCode = 0xFF;
  const auto bytes = SquareFont(shape, testsupport::SampleGlyphs(shape.height));
  std::string error;
  EXPECT_FALSE(ParsePixelTrueType(bytes, error, GlyphDrawing::kFreeType));
  EXPECT_NE(error.find("a glyph reaching far past its cell"), std::string::npos) << error;
  const auto squares = ParsePixelTrueType(bytes, error, GlyphDrawing::kSquaresOnly);
  ASSERT_TRUE(squares) << error;
  for (int y = 0; y < shape.height; ++y) {
    EXPECT_EQ(squares->font.Glyph(0xFF)[std::size_t(y)], y < shape.ascent ? 0xFF : 0) << y;
  }
}

}  // namespace
}  // namespace platform
