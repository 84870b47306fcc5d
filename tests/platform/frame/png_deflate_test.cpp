// The PNG compressor: the stream it makes inflates back to the scan lines,
// and on art of runs and repeats, which its tuning is for, it is smaller than
// zlib's default level makes (what other PNG writers, ansilove's among them,
// use). On dense art the two are within a few bytes either way.
#include "platform/frame/png_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Scan lines of a text picture 80 cells wide (4-bit samples, filter byte 0):
// `rows` rows of cells, each cell the one before unless the colour or glyph
// changes, with `change` the chance of that.
std::vector<std::uint8_t> TextLines(int rows, double change, unsigned seed) {
  std::minstd_rand random(seed);
  std::array<std::array<std::uint8_t, 16>, 8> glyphs{};
  for (auto& glyph : glyphs) {
    for (auto& line : glyph) line = static_cast<std::uint8_t>(random());
  }
  std::bernoulli_distribution changes(change);
  std::vector<std::uint8_t> lines;
  for (int row = 0; row < rows; ++row) {
    std::array<std::array<unsigned, 3>, 80> cells{};  // glyph, foreground, background
    std::array<unsigned, 3> cell = {0, 7, 0};
    for (auto& each : cells) {
      if (changes(random)) cell = {unsigned(random() % 8), unsigned(random() % 16), unsigned(random() % 8)};
      each = cell;
    }
    for (int scanLine = 0; scanLine < 16; ++scanLine) {
      lines.push_back(0);
      for (const auto& [glyph, foreground, background] : cells) {
        const unsigned bits = glyphs[glyph][scanLine];
        for (int x = 0; x < 8; x += 2) {
          const unsigned left = bits & (0x80u >> x) ? foreground : background;
          const unsigned right = bits & (0x40u >> x) ? foreground : background;
          lines.push_back(static_cast<std::uint8_t>(left << 4 | right));
        }
      }
    }
  }
  return lines;
}

std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& zlib, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &length, zlib.data(), static_cast<uLong>(zlib.size())) != Z_OK) {
    return {};
  }
  out.resize(length);
  return out;
}

std::size_t ZlibDefaultSize(const std::vector<std::uint8_t>& lines) {
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(lines.size())));
  uLongf length = static_cast<uLongf>(out.size());
  compress2(out.data(), &length, lines.data(), static_cast<uLong>(lines.size()), 6);
  return length;
}

struct Picture {
  const char* name;
  std::vector<std::uint8_t> lines;
  bool runs;  // long runs and repeats: smaller than zlib's default
};

TEST(PngDeflate, EveryPictureInflatesBackAndArtOfRunsIsSmallerThanZlibsDefault) {
  const Picture pictures[] = {
      {"one line of one colour", std::vector<std::uint8_t>(321, 0), true},
      {"a screen of long runs", TextLines(25, 0.02, 2), true},
      {"a tall picture of long runs", TextLines(200, 0.02, 3), true},
      {"a screen of medium density", TextLines(25, 0.1, 4), true},
      {"a tall picture of medium density", TextLines(200, 0.1, 5), true},
      {"a screen of dense art", TextLines(25, 0.3, 6), false},
      {"a tall picture of dense art", TextLines(200, 0.3, 7), false},
  };
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    std::vector<std::uint8_t> zlib;
    ASSERT_TRUE(platform::DeflateScanLines(picture.lines, zlib));
    EXPECT_EQ(Inflated(zlib, picture.lines.size()), picture.lines);
    if (picture.runs) {
      EXPECT_LE(zlib.size(), ZlibDefaultSize(picture.lines));
    }
  }
}

}  // namespace
