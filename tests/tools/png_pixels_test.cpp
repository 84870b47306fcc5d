// The cell-picture PNG writer against the frame builder: the picture it
// writes, read back, is pixel for pixel what BuildFrame draws of the same
// page, in 4-bit samples where it shows more than four colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/frame/frame_builder.h"
#include "platform/frame/cell_png.h"
#include "tests/tools/png_reader.h"

namespace {

namespace fs = std::filesystem;

// Every code and attribute, random glyphs and a DAC with 16 distinct colours.
// The fonts: 8 x 16 with its own 9-dot glyphs, and 8 x 8 with 512 glyphs.
struct Page {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(32 * 1024);
  std::array<std::uint8_t, 768> dac{};
  std::array<platform::Font, 2> fonts = {platform::Font::Blank(16), platform::Font::Blank(8, 512)};

  Page() {
    std::mt19937 random(1613);
    for (std::size_t i = 0; i < memory.size(); i += 2) {
      memory[i] = static_cast<std::uint8_t>(i / 2);  // every code, rows apart
      memory[i + 1] = static_cast<std::uint8_t>(random() % 256);
    }
    fonts[0].nineDotBits.resize(fonts[0].bits.size());
    for (auto* lines : {&fonts[0].bits, &fonts[0].nineDotBits, &fonts[1].bits}) {
      for (auto& line : *lines) line = static_cast<std::uint8_t>(random() % 256);
    }
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(random() % 64);
  }
  // The page as the frame builder shows it whole: from cell 0, no scroll,
  // blinking characters in their shown phase, no cursor. With 512 glyphs
  // attribute bit 3 picks the glyph, and the palette repeats colours 0-7 in
  // 8-15, as a program sets it, so the foreground has the 8 colours the cell
  // picture gives it.
  platform::DisplayState Display(const platform::Font& font, bool nineDot, bool blink) const {
    platform::DisplayState display;
    display.textMemory = memory.data();
    display.dac = dac.data();
    const int colours = font.count == 512 ? 8 : 16;
    for (int i = 0; i < 16; ++i) {
      display.attributePalette[i] = static_cast<std::uint8_t>(i % colours * 3);
    }
    display.nineDot = nineDot;
    display.panning = nineDot ? 8 : 0;  // no shift in either dot mode
    display.blinkEnabled = blink;
    display.cursorStart = 0x20;
    return display;
  }

  // The same page as a cell picture, in the display's colours.
  platform::CellPicture Picture(const platform::DisplayState& display, const platform::Font& font,
                                int rows) const {
    platform::CellPicture picture;
    picture.cells = memory.data();
    picture.rows = rows;
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t* rgb = &dac[std::size_t(display.attributePalette[i]) * 3];
      picture.colours[i] = std::uint32_t(platform::DacTo8Bit(rgb[0])) << 16 |
                           std::uint32_t(platform::DacTo8Bit(rgb[1])) << 8 |
                           platform::DacTo8Bit(rgb[2]);
    }
    picture.glyphs = font.Glyphs(display.nineDot);
    picture.glyphHeight = font.height;
    picture.glyphCount = font.count;
    picture.nineDot = display.nineDot;
    picture.blink = display.blinkEnabled;
    return picture;
  }
};

TEST(PngPixels, TheWrittenPictureIsTheFrameBuildersPage) {
  const Page page;
  const fs::path path = fs::temp_directory_path() / ("png_pixels_" + std::to_string(::getpid()));
  for (const platform::Font& font : page.fonts) {
    for (const bool nineDot : {false, true}) {
      for (const bool blink : {true, false}) {
        for (const int rows : {1, 26, 200}) {
          const platform::DisplayState display = page.Display(font, nineDot, blink);
          std::string png;
          std::string error;
          ASSERT_TRUE(platform::EncodeCellPng(page.Picture(display, font, rows), png, error))
              << error;
          std::ofstream(path, std::ios::binary)
              .write(png.data(), std::streamsize(png.size()));
          const auto picture = testing_png::ReadPng(path.string());
          ASSERT_TRUE(picture.has_value());
          platform::Frame frame;
          platform::BuildFrame(display, font, frame, rows * font.height);
          EXPECT_EQ(picture->width, frame.width);
          EXPECT_EQ(picture->height, frame.height);
          EXPECT_TRUE(picture->pixels == frame.pixels) << nineDot << blink << rows;
          ASSERT_GT(png.size(), 26u);
          EXPECT_EQ(png[24], 4) << "bit depth";
          EXPECT_EQ(png[25], 3) << "palette";
        }
      }
    }
  }
  fs::remove(path);
}

// A picture of few colours has a palette of only those it shows, each once,
// and the smallest sample depth that holds them; its pixels are those of the
// same cells written in 24-bit colour.
TEST(PngPixels, APaletteHoldsTheColoursShownAtTheSmallestDepth) {
  // Code 0 blank, 1 a full block (not line graphics), 2 a pattern, DBh a
  // full block of line graphics: in 9-dot cells only it fills the ninth column.
  platform::Font font8 = platform::Font::Blank(16), font512 = platform::Font::Blank(8, 512);
  for (platform::Font* font : {&font8, &font512}) {
    for (int glyph = 0; glyph < font->count; ++glyph) {
      for (int line = 0; line < font->height; ++line) {
        std::uint8_t& bits = font->bits[std::size_t(glyph) * std::size_t(font->height) + std::size_t(line)];
        const int code = glyph % 256;
        bits = code == 1 || code == 0xDB ? 0xFF : code == 2 ? static_cast<std::uint8_t>(0x3C ^ line) : 0;
      }
    }
  }
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i) colours[i] = std::uint32_t(0x101010 * i + 0x0F0003);
  std::array<std::uint32_t, 16> twins = colours;
  twins[15] = twins[7];  // two attribute colours of one RGB value

  struct Case {
    const char* what;
    std::vector<std::uint8_t> codes, attributes;  // cells take them in turn
    int entries;
    bool nineDot = false, blink = true, fiveTwelve = false, twin = false;
    int columns = 80, scale = 1;
  };
  const std::vector<Case> cases = {
      {"blanks: the background alone", {0}, {0x07}, 1},
      {"full blocks: the foreground alone", {1}, {0x17, 0x1E}, 2},
      {"text in two colours", {0, 2}, {0x07}, 2},
      {"three colours", {2, 0}, {0x07, 0x0E}, 3},
      {"four colours", {2}, {0x07, 0x1E}, 4},
      {"five colours", {2}, {0x07, 0x1E, 0x0C}, 5},
      {"blink shows the dark background", {0}, {0x87, 0x07}, 1},
      {"iCE shows the bright one", {0}, {0x87, 0x07}, 2, false, false},
      {"two colours of one value are one entry", {2}, {0x07, 0x0F}, 2, false, true, false, true},
      {"9-dot: a block's ninth column is background", {1}, {0x1E}, 2, true},
      {"9-dot: line graphics fill it", {0xDB}, {0x1E}, 1, true},
      {"512 glyphs: bit 3 picks the glyph", {0, 1}, {0x07, 0x0F}, 2, false, true, true},
      {"narrow, scaled, 9-dot: lines end inside a byte", {2, 0}, {0x07, 0x1E}, 4, true, true, false,
       false, 3, 3},
      {"every colour", {2}, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 16, false, false},
  };
  const fs::path path = fs::temp_directory_path() / ("png_palette_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    const int rows = 3;
    std::vector<std::uint8_t> cells;
    std::vector<std::uint32_t> cellColours;
    const std::array<std::uint32_t, 16>& rgb = c.twin ? twins : colours;
    for (int i = 0; i < rows * c.columns; ++i) {
      const std::uint8_t code = c.codes[std::size_t(i) % c.codes.size()];
      const std::uint8_t attribute = c.attributes[std::size_t(i / 2) % c.attributes.size()];
      cells.insert(cells.end(), {code, attribute});
      cellColours.push_back(rgb[attribute & (c.fiveTwelve ? 0x07 : 0x0F)]);
      cellColours.push_back(rgb[c.blink ? (attribute >> 4) & 0x07 : attribute >> 4]);
    }
    const platform::Font& font = c.fiveTwelve ? font512 : font8;
    platform::CellPicture picture;
    picture.cells = cells.data();
    picture.columns = c.columns;
    picture.rows = rows;
    picture.colours = rgb;
    picture.glyphs = font.bits.data();
    picture.glyphHeight = font.height;
    picture.glyphCount = font.count;
    picture.nineDot = c.nineDot;
    picture.blink = c.blink;
    picture.scale = c.scale;
    auto write = [&](const platform::CellPicture& what, std::string& png) {
      std::string error;
      EXPECT_TRUE(platform::EncodeCellPng(what, png, error)) << c.what << ": " << error;
      std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
      return testing_png::ReadPng(path.string());
    };
    std::string indexedPng, rgbPng;
    const auto indexed = write(picture, indexedPng);
    platform::CellPicture truecolour = picture;
    truecolour.cellColours = cellColours.data();
    const auto reference = write(truecolour, rgbPng);
    ASSERT_TRUE(indexed && reference) << c.what;
    EXPECT_EQ(indexed->width, reference->width) << c.what;
    EXPECT_TRUE(indexed->pixels == reference->pixels) << c.what;
    // IHDR's depth and colour type, then PLTE's length right after it.
    ASSERT_GT(indexedPng.size(), 41u);
    const int depth = c.entries <= 2 ? 1 : c.entries <= 4 ? 2 : 4;
    EXPECT_EQ(indexedPng[24], depth) << c.what;
    EXPECT_EQ(indexedPng[25], 3) << c.what;
    EXPECT_EQ(indexedPng.substr(37, 4), "PLTE") << c.what;
    EXPECT_EQ(static_cast<unsigned char>(indexedPng[36]), 3 * c.entries) << c.what;
  }
  fs::remove(path);
}

}  // namespace
