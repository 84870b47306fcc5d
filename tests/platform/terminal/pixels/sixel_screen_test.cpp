#include "platform/terminal/pixels/sixel_screen.h"

#include <gtest/gtest.h>

#include "graphics_terminal_model.h"
#include "pixel_screen_fixture.h"
#include "platform/terminal/pixels/sixel_image.h"

namespace platform {
namespace {

using testing::DecodeSixel;
using testing::ExpectPicture;
using testing::PixelScreen;
using testing::SixelCellOf;
using testing::SixelImageOf;

TEST(SixelImage, DecodesToThePictureAtItsOffsetBlackAroundIt) {
  Frame picture;
  picture.width = 37;
  picture.height = 23;  // not whole bands
  for (int i = 0; i < picture.width * picture.height; ++i) {
    picture.pixels.push_back(kOpaque | std::uint32_t(i / 7 % 5 * 60) << 16 |
                             std::uint32_t(i % 3 * 100));
  }
  struct Case {
    int x, y, width, height;
  };
  for (const Case& c : {Case{0, 0, 37, 23}, Case{5, 0, 50, 23}, Case{0, 4, 37, 40},
                        Case{13, 9, 60, 33}}) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.x << ", " << c.y << " in " << c.width
                                      << " x " << c.height);
    ExpectPicture(DecodeSixel(SixelImage(picture, c.x, c.y, c.width, c.height)), picture, c.x,
                  c.y, c.width, c.height);
  }
}

TEST(SixelImage, MoreColoursThanRegistersTakeTheNearest) {
  Frame picture;
  picture.width = 20;
  picture.height = 1;
  for (int i = 0; i < 20; ++i) picture.pixels.push_back(kOpaque | std::uint32_t(i * 12) << 16);
  const Frame decoded = DecodeSixel(SixelImage(picture, 0, 0, 20, 1));
  for (int i = 0; i < 20; ++i) {
    const int red = int(decoded.At(i, 0) >> 16 & 0xFF);
    // Black and the next 15 get registers; the rest, brighter, the brightest of them.
    EXPECT_NEAR(red, std::min(i, kSixelRegisters - 1) * 12, 2) << i;
  }
}

// Where each image goes, the picture's offset in it and its size.
struct Placed {
  int column, row, x, y, width, height;
};

void ExpectImage(const std::string& bytes, const Frame& expected, const Placed& placed) {
  EXPECT_EQ(SixelCellOf(bytes), std::pair(placed.column, placed.row));
  ExpectPicture(DecodeSixel(SixelImageOf(bytes)), expected, placed.x, placed.y, placed.width,
                placed.height);
}

class SixelScreenTest : public ::testing::Test {
 protected:
  PixelScreen screen;
  SixelScreen sixel{screen.font};
  // 1200 x 1020 in 12 x 20 cells, a row kept free below: 1066 x 800 at 67,
  // 100, two pixel rows a scan line; the image from the cell at 60, 100
  // over whole cells.
  PixelArea area = *FitPicture(1200, 1000);
  Placed placed{6, 6, 7, 0, 1080, 800};
  void SetUp() override { ASSERT_TRUE(sixel.Layout(100, 51, 12, 20, 2000, 2000)); }
};

TEST_F(SixelScreenTest, EachChangedFrameIsAnImageOfTheFrameBuildersPixels) {
  ASSERT_EQ(area, (PixelArea{67, 100, 1066, 800, 2}));
  const auto full = screen.dac;
  for (const int step : {0, 20, 64}) {
    screen.Fade(step, full);
    const std::string bytes = sixel.Show(screen.display);
    EXPECT_EQ(bytes.find("\x1b[2J") != std::string::npos, step == 0) << "cleared once";
    SCOPED_TRACE(::testing::Message() << "fade step " << step);
    ExpectImage(bytes, screen.Expected(area, Smoothing::Dither), placed);
  }
  for (const int line : {1, 17, 1600}) {
    screen.ScrollTo(line);
    SCOPED_TRACE(::testing::Message() << "scan line " << line);
    ExpectImage(sixel.Show(screen.display), screen.Expected(area, Smoothing::Dither), placed);
  }
}

// xterm drops an image larger than it takes (1000 x 1000 unless told
// otherwise): fewer pixel rows a scan line, or none where even one does not fit.
TEST(SixelScreen, TheImageFitsTheLargestTheTerminalTakes) {
  PixelScreen screen;
  SixelScreen sixel(screen.font);
  struct Case {
    int columns, rows, cellWidth, cellHeight, largestWidth, largestHeight;
    std::optional<Placed> placed;
  };
  const Case cases[] = {
      // xterm -ti vt340 -geometry 182x66: 1092 x 858, the picture 1066 x 800 were it taken.
      {182, 66, 6, 13, 1000, 1000, Placed{47, 18, 3, 1, 540, 403}},
      {182, 66, 6, 13, 2000, 2000, Placed{3, 2, 1, 9, 1068, 819}},
      {100, 51, 12, 20, 1000, 1000, Placed{28, 16, 9, 0, 552, 400}},
      {100, 51, 12, 20, 540, 2000, std::nullopt},
      {80, 25, 8, 16, 1000, 1000, std::nullopt},  // 384 rows: not even one a scan line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows << " cells of " << c.cellWidth
                                      << " x " << c.cellHeight << ", up to " << c.largestWidth
                                      << " x " << c.largestHeight);
    ASSERT_EQ(sixel.Layout(c.columns, c.rows, c.cellWidth, c.cellHeight, c.largestWidth,
                           c.largestHeight),
              c.placed.has_value());
    if (!c.placed) continue;
    const PixelArea area = *sixel.Area();
    const std::string bytes = sixel.Show(screen.display);
    ExpectImage(bytes, screen.Expected(area, Smoothing::Dither), *c.placed);
    EXPECT_LE(c.placed->width, c.largestWidth);
    EXPECT_LE(c.placed->height, c.largestHeight);
  }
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
