#include "platform/terminal/pixels/pixel_fit.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FitPicture, LargestFourByThreeWithWholeRowsAScanLineCentred) {
  struct Case {
    int width, height;
    std::optional<PixelArea> area;
  };
  const Case cases[] = {
      {640, 400, PixelArea{53, 0, 533, 400, 1}},
      {534, 400, PixelArea{0, 0, 533, 400, 1}},
      {1920, 1080, PixelArea{427, 140, 1066, 800, 2}},
      {1200, 1600, PixelArea{67, 400, 1066, 800, 2}},  // tall: the width decides
      {1600, 1200, PixelArea{0, 0, 1600, 1200, 3}},
      {2000, 1199, PixelArea{467, 199, 1066, 800, 2}},
      {533, 400, std::nullopt},  // narrower than 400 lines at 4:3
      {800, 399, std::nullopt},
      {0, 0, std::nullopt},
      {-640, 400, std::nullopt},
      // Absurd sizes a terminal may tell: the picture stays within 2560 x 1920.
      {1 << 20, 1 << 20, PixelArea{523221, 523488, 2133, 1600, 4}},
      {2147483647, 2147483647, PixelArea{1073740757, 1073741023, 2133, 1600, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.width, c.height), c.area) << c.width << " x " << c.height;
  }
  // At most a given number of rows a scan line.
  EXPECT_EQ(FitPicture(1600, 1200, 1), (PixelArea{533, 400, 533, 400, 1}));
  EXPECT_EQ(FitPicture(1600, 1200, 0), std::nullopt);
}

TEST(PixelsOf, CellsTimesTheirPixelsBounded) {
  EXPECT_EQ(PixelsOf(80, 8), 640);
  EXPECT_EQ(PixelsOf(65535, 65535), 1 << 20);
  EXPECT_EQ(PixelsOf(2147483647, 2147483647), 1 << 20);
  EXPECT_EQ(PixelsOf(-1, 16), 0);
}

}  // namespace
}  // namespace platform
