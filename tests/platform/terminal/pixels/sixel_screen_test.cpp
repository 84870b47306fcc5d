#include "platform/terminal/pixels/sixel_screen.h"

#include <gtest/gtest.h>

#include "platform/terminal/pixels/sixel_image.h"
#include "tests/platform/terminal/pixels/graphics_terminal_model.h"
#include "tests/platform/terminal/pixels/pixel_screen_fixture.h"

namespace platform {
namespace {

using testing::DecodeSixel;
using testing::ExpectPicture;
using testing::PixelScreen;
using testing::SixelImageOf;

TEST(SixelImage, DecodesToThePictureAtItsOffset) {
  Frame picture;
  picture.width = 37;
  picture.height = 23;  // not whole bands
  for (int i = 0; i < picture.width * picture.height; ++i) {
    picture.pixels.push_back(kOpaque | std::uint32_t(i / 7 % 5 * 60) << 16 |
                             std::uint32_t(i % 3 * 100));
  }
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 4}, std::pair{13, 9}}) {
    SCOPED_TRACE(::testing::Message() << "offset " << x << ", " << y);
    ExpectPicture(DecodeSixel(SixelImage(picture, x, y)), picture, x, y);
  }
}

TEST(SixelImage, MoreColoursThanRegistersTakeTheNearest) {
  Frame picture;
  picture.width = 20;
  picture.height = 1;
  for (int i = 0; i < 20; ++i) picture.pixels.push_back(kOpaque | std::uint32_t(i * 12) << 16);
  const Frame decoded = DecodeSixel(SixelImage(picture, 0, 0));
  for (int i = 0; i < 20; ++i) {
    const int red = int(decoded.At(i, 0) >> 16 & 0xFF);
    // The first 16 get registers; the rest, brighter, the brightest of them.
    EXPECT_NEAR(red, std::min(i, kSixelRegisters - 1) * 12, 2) << i;
  }
}

class SixelScreenTest : public ::testing::Test {
 protected:
  PixelScreen screen;
  SixelScreen sixel{screen.font};
  // 1200 x 1020 in 12 x 20 cells, a row kept free below: 1066 x 800 at 67,
  // 100, two pixel rows a scan line.
  PixelArea area = *FitPicture(1200, 1000);
  void SetUp() override { ASSERT_TRUE(sixel.Layout(100, 51, 12, 20)); }
};

TEST_F(SixelScreenTest, EachChangedFrameIsAnImageOfTheFrameBuildersPixels) {
  const auto full = screen.dac;
  for (const int step : {0, 20, 64}) {
    screen.Fade(step, full);
    const std::string bytes = sixel.Show(screen.display);
    EXPECT_EQ(bytes.find("\x1b[2J") != std::string::npos, step == 0) << "cleared once";
    SCOPED_TRACE(::testing::Message() << "fade step " << step);
    ExpectPicture(DecodeSixel(SixelImageOf(bytes)), screen.Expected(area, Smoothing::Dither), area.x, area.y);
  }
  for (const int line : {1, 17, 1600}) {
    screen.ScrollTo(line);
    SCOPED_TRACE(::testing::Message() << "scan line " << line);
    ExpectPicture(DecodeSixel(SixelImageOf(sixel.Show(screen.display))), screen.Expected(area, Smoothing::Dither),
                  area.x, area.y);
  }
}

TEST(SixelScreen, TheImageWithItsMarginFitsTheLargestTheTerminalTakes) {
  PixelScreen screen;
  SixelScreen sixel(screen.font);
  // 1200 x 1000 would give 1066 x 800 at 67, 100; xterm takes 1000 x 1000.
  ASSERT_TRUE(sixel.Layout(100, 51, 12, 20, 1000, 1000));
  const Frame decoded = DecodeSixel(SixelImageOf(sixel.Show(screen.display)));
  const PixelArea area = *FitPicture(1000, 1000);
  EXPECT_EQ(decoded.width, area.x + area.width);
  EXPECT_LE(decoded.width, 1000);
  EXPECT_LE(decoded.height, 1000);
}

TEST_F(SixelScreenTest, AnUnchangedFrameSendsNothing) {
  EXPECT_NE(sixel.Show(screen.display), "");
  EXPECT_EQ(sixel.Show(screen.display), "");
  screen.display.frameNumber = 16;  // no blinking characters
  EXPECT_EQ(sixel.Show(screen.display), "");
  screen.ScrollTo(1);
  EXPECT_NE(sixel.Show(screen.display), "");
}

}  // namespace
}  // namespace platform
