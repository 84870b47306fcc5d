// The PNG compressor: the stream it makes inflates back to the scan lines,
// whatever they hold; on text pictures of runs and repeats it is smaller than
// zlib's default level makes (what other PNG writers, ansilove's among them,
// use), and on cells of random glyphs, the hardest for it, within 2 %.
#include "platform/frame/png_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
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
      if (changes(random))
        cell = {unsigned(random() % 8), unsigned(random() % 16), unsigned(random() % 8)};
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

// 8-bit RGB samples of blank cells in spans of 24-bit colours (Tundra Draw's
// backgrounds): three bytes a pixel, a span's run repeats at the pixel
// before as well as at the line above.
std::vector<std::uint8_t> RgbSpanLines(int rows, unsigned seed) {
  std::minstd_rand random(seed);
  std::vector<std::uint8_t> lines;
  for (int row = 0; row < rows; ++row) {
    std::vector<std::uint8_t> line = {0};
    while (line.size() < 1 + 640 * 3) {
      const auto r = static_cast<std::uint8_t>(random()), g = static_cast<std::uint8_t>(random()),
                 b = static_cast<std::uint8_t>(random());
      const auto pixels = static_cast<std::size_t>(8 * (1 + random() % 80));
      for (std::size_t i = 0; i < pixels && line.size() < 1 + 640 * 3; ++i) {
        line.insert(line.end(), {r, g, b});
      }
    }
    for (int scanLine = 0; scanLine < 16; ++scanLine) {
      lines.insert(lines.end(), line.begin(), line.end());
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

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::minstd_rand random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 8);
  return bytes;
}

// Bytes whose counts go as the Fibonacci numbers, in no order: their best
// Huffman code is deeper than deflate's 15 bits, so it has to be cut down.
std::vector<std::uint8_t> FibonacciBytes() {
  std::vector<std::uint8_t> bytes;
  std::uint32_t a = 1, b = 1;
  for (int symbol = 0; symbol < 24; ++symbol) {
    bytes.insert(bytes.end(), a, static_cast<std::uint8_t>(symbol * 7));
    const std::uint32_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(bytes.begin(), bytes.end(), std::minstd_rand(9));
  return bytes;
}

struct Picture {
  const char* name;
  std::vector<std::uint8_t> lines;
  std::size_t lineBytes;
  double mostOfZlibs;  // bytes at most this share of zlib's default (0: not compared)
  std::size_t pixelBytes = 1;
};

TEST(PngDeflate, EveryInputInflatesBackAndTextPicturesAreSmallerThanZlibsDefault) {
  const Picture pictures[] = {
      {"one line of one colour", std::vector<std::uint8_t>(321, 0), 321, 1},
      {"a screen of long runs", TextLines(25, 0.02, 2), 321, 1},
      {"a tall picture of long runs", TextLines(200, 0.02, 3), 321, 1},
      {"a screen of medium density", TextLines(25, 0.1, 4), 321, 1},
      {"a tall picture of medium density", TextLines(200, 0.1, 5), 321, 1},
      {"a screen of random glyphs", TextLines(25, 0.3, 6), 321, 1.02},
      {"RGB spans of colour", RgbSpanLines(50, 15), 1921, 1, 3},
      {"a tall picture of random glyphs", TextLines(200, 0.3, 7), 321, 1.02},
      {"nothing", {}, 321, 0},
      {"fewer bytes than a match needs", {0, 1, 0, 1, 0}, 5, 0},
      {"seven bytes", {7, 7, 7, 7, 7, 7, 7}, 7, 0},
      {"noise: stored blocks", RandomBytes(200000, 8), 321, 0},
      {"noise after runs",
       [] {
         auto lines = TextLines(30, 0.02, 10);
         const auto noise = RandomBytes(70000, 11);
         lines.insert(lines.end(), noise.begin(), noise.end());
         return lines;
       }(),
       321, 0},
      {"a megabyte of one byte", std::vector<std::uint8_t>(1 << 20, 0x44), 321, 0},
      {"skewed counts", FibonacciBytes(), 321, 0},
      {"lines longer than the window", TextLines(40, 0.1, 12), 40000, 0},
      {"lines of one byte", TextLines(3, 0.1, 13), 1, 0},
      {"no line length", TextLines(3, 0.1, 14), 0, 0},
  };
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    std::vector<std::uint8_t> zlib;
    platform::DeflateScanLines(picture.lines, picture.lineBytes, zlib, picture.pixelBytes);
    EXPECT_EQ(Inflated(zlib, picture.lines.size()), picture.lines);
    // Never much more than the bytes themselves: stored blocks then.
    EXPECT_LE(zlib.size(), picture.lines.size() + picture.lines.size() / 1000 + 64);
    if (picture.mostOfZlibs > 0) {
      EXPECT_LE(double(zlib.size()), picture.mostOfZlibs * double(ZlibDefaultSize(picture.lines)));
    }
  }
}

// Scan lines served as the compressor asks, from bytes in memory, with a
// record of what it asked for.
class ServedLines final : public platform::ScanLineSource {
 public:
  explicit ServedLines(const std::vector<std::uint8_t>& lines) : lines_(lines) {}
  void Read(std::size_t from, std::size_t count, std::uint8_t* out) override {
    ASSERT_LE(from + count, lines_.size());
    std::copy_n(lines_.begin() + static_cast<long>(from), count, out);
    if (from < next_) ++again;
    next_ = std::max(next_, from + count);
    most = std::max(most, count);
  }
  int again = 0;         // reads of bytes read before
  std::size_t most = 0;  // the most bytes read at once

 private:
  const std::vector<std::uint8_t>& lines_;
  std::size_t next_ = 0;
};

// The stream depends on the lines alone: lines made as the compressor asks
// for them, a band at a time, make the very stream the lines in memory make
// (a stored block's bytes, gone from the window by then, are asked for
// again), and a picture compressed after others, on a thread that keeps its
// memory, makes the stream it made first.
TEST(PngDeflate, TheStreamDependsOnTheLinesAlone) {
  const Picture pictures[] = {
      {"nothing", {}, 321, 0},
      {"seven bytes", {7, 7, 7, 7, 7, 7, 7}, 7, 0},
      {"a tall picture of medium density", TextLines(200, 0.1, 5), 321, 0},
      {"a megabyte of one byte", std::vector<std::uint8_t>(1 << 20, 0x44), 321, 0},
      {"noise: stored blocks", RandomBytes(600000, 8), 321, 0},
      {"lines longer than the window", TextLines(40, 0.1, 12), 40000, 0},
  };
  std::vector<std::vector<std::uint8_t>> streams;
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    std::vector<std::uint8_t> whole, served;
    platform::DeflateScanLines(picture.lines, picture.lineBytes, whole);
    ServedLines lines(picture.lines);
    platform::DeflateScanLines(lines, picture.lines.size(), picture.lineBytes, served);
    EXPECT_EQ(served, whole);
    EXPECT_LE(lines.most, std::size_t{256} * 1024);
    if (std::string(picture.name) == "noise: stored blocks") {
      EXPECT_GT(lines.again, 0);
    }
    streams.push_back(whole);
  }
  for (std::size_t i = 0; i < std::size(pictures); ++i) {
    SCOPED_TRACE(pictures[i].name);
    std::vector<std::uint8_t> again;
    platform::DeflateScanLines(pictures[i].lines, pictures[i].lineBytes, again);
    EXPECT_EQ(again, streams[i]);
  }
}

}  // namespace
