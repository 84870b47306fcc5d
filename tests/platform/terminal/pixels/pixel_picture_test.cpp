#include "platform/terminal/pixels/pixel_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Columns of black and white by turns, as a shaded character shows them.
Frame Stripes(int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.pixels.push_back(x % 2 ? kWhite : kBlack);
  }
  return frame;
}

// 640 columns in 533 or 1066 pixels: nearest neighbour alone shows some
// twice as wide as others, stripes in shaded areas; mixed, any five (or
// ten) pixels that show six frame columns are as light as the next, to
// within the rounding of each mix (nearest neighbour: half a pixel, 127).
TEST(StretchFrame, BlendedFrameColumnsAreEquallyWide) {
  for (const auto& [width, lineHeight, window] : {std::tuple{533, 1, 5}, std::tuple{1066, 2, 10}}) {
    Frame out;
    StretchFrame(Stripes(640, 2), width, lineHeight, Smoothing::Blend, out);
    ASSERT_EQ(out.height, 2 * lineHeight);
    for (int x = 0; x + window <= width; x += window) {
      int light = 0;
      for (int i = x; i < x + window; ++i) light += int(out.At(i, 0) & 0xFF);
      EXPECT_NEAR(light, 255 * window / 2, 10) << width << " at " << x;
    }
    for (int y = 1; y < out.height; ++y) {
      EXPECT_TRUE(std::equal(out.pixels.begin(), out.pixels.begin() + width,
                             out.pixels.begin() + std::ptrdiff_t(y) * width));
    }
  }
}

TEST(StretchFrame, DitherShowsOnlyTheFramesColoursAndMovesWithThePicture) {
  Frame out, moved;
  StretchFrame(Stripes(640, 8), 533, 2, Smoothing::Dither, out);
  EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(),
                          [](std::uint32_t pixel) { return pixel == kBlack || pixel == kWhite; }));
  // A picture from one scan line further down has its pattern one scan line on.
  StretchFrame(Stripes(640, 7), 533, 2, Smoothing::Dither, moved, 1);
  EXPECT_TRUE(std::equal(moved.pixels.begin(), moved.pixels.end(),
                         out.pixels.begin() + std::ptrdiff_t(2 * 533)));
}

TEST(StretchFrame, WholeMultiplesRepeatEachPixel) {
  for (const Smoothing smoothing : {Smoothing::Blend, Smoothing::Dither}) {
    Frame out;
    StretchFrame(Stripes(640, 2), 1280, 3, smoothing, out);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) ASSERT_EQ(out.At(x, y), x / 2 % 2 ? kWhite : kBlack);
    }
  }
}

}  // namespace
}  // namespace platform
