// The cell-picture PNG writer against the frame builder: the picture it
// writes, read back, is pixel for pixel what BuildFrame draws of the same
// page, in 4-bit samples.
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

}  // namespace
