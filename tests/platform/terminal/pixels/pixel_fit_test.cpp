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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.width, c.height), c.area) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace platform
