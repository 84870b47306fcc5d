// The PNG writer against the frame builder: the picture it writes, read back,
// is pixel for pixel what BuildFrame draws of the same page, in 4-bit samples.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/frame/frame_builder.h"
#include "platform/frame/text_png.h"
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
  platform::DisplayState Display(bool nineDot, bool blink) const {
    platform::DisplayState display;
    display.textMemory = memory.data();
    display.dac = dac.data();
    for (int i = 0; i < 16; ++i) display.attributePalette[i] = static_cast<std::uint8_t>(i * 3);
    display.nineDot = nineDot;
    display.blinkEnabled = blink;
    display.startAddress = 880;  // the page starts at cell 0 whatever the display shows
    display.frameNumber = 20;    // in the hidden half of the blink cycle
    display.cursorLocation = 5;
    return display;
  }
};

TEST(PngPixels, TheWrittenPictureIsTheFrameBuildersPage) {
  const Page page;
  const fs::path path = fs::temp_directory_path() / ("png_pixels_" + std::to_string(::getpid()));
  for (const platform::Font& font : page.fonts) {
    for (const bool nineDot : {false, true}) {
      for (const bool blink : {true, false}) {
        for (const int rows : {1, 26, 200}) {
          const platform::DisplayState display = page.Display(nineDot, blink);
          std::string error;
          ASSERT_TRUE(platform::WriteTextPng(display, font, rows, path.string(), error)) << error;
          const auto picture = testing_png::ReadPng(path.string());
          ASSERT_TRUE(picture.has_value());
          platform::Frame frame;
          platform::BuildFrame(platform::PageOf(display), font, frame, rows * font.height);
          EXPECT_EQ(picture->width, frame.width);
          EXPECT_EQ(picture->height, frame.height);
          EXPECT_TRUE(picture->pixels == frame.pixels) << nineDot << blink << rows;

          std::ifstream in(path, std::ios::binary);
          std::array<char, 26> header{};
          in.read(header.data(), header.size());
          EXPECT_EQ(header[24], 4) << "bit depth";
          EXPECT_EQ(header[25], 3) << "palette";
        }
      }
    }
  }
  fs::remove(path);
}

TEST(PngPixels, SaysWhyItCannotWrite) {
  const Page page;
  std::string error;
  EXPECT_FALSE(platform::WriteTextPng(page.Display(false, true), page.fonts[0], 2,
                                      "/nonexistent-directory/x.png", error));
  EXPECT_NE(error.find("/nonexistent-directory/x.png: "), std::string::npos) << error;
}

}  // namespace
