#include "platform/frame/sharp_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// How much of each source pixel the target shows, in 1/256 of a target pixel.
std::vector<int> Coverage(int source, int target) {
  std::vector<int> shown(std::size_t(source), 0);
  for (const SharpTap& tap : SharpTaps(source, target)) {
    shown[tap.first] += 256 - static_cast<int>(tap.weight);
    if (tap.weight > 0) shown[tap.first + 1] += static_cast<int>(tap.weight);
  }
  return shown;
}

// Every frame column and line comes out equally wide, to within the rounding
// of the two pixels at its edges: nearest neighbour alone gives 640 columns
// in 960 pixels widths of 1 and 2.
TEST(SharpScale, EverySourcePixelIsShownEquallyWide) {
  for (const auto& [source, target] :
       {std::pair{640, 960}, std::pair{640, 1280}, std::pair{720, 960}, std::pair{720, 1280},
        std::pair{400, 720}, std::pair{400, 960}, std::pair{400, 1080}, std::pair{640, 2560},
        std::pair{720, 1919}}) {
    const int wide = target * 256 / source;
    for (int shown : Coverage(source, target))
      EXPECT_NEAR(shown, wide, 2) << source << " to " << target;
  }
}

TEST(SharpScale, WholeMultiplesAreNearestNeighbourWithoutBlur) {
  for (const auto& [source, target] :
       {std::pair{640, 640}, std::pair{640, 1280}, std::pair{400, 1200}}) {
    const std::vector<SharpTap> taps = SharpTaps(source, target);
    for (int i = 0; i < target; ++i) {
      EXPECT_EQ(taps[i], (SharpTap{i * source / target, 0}))
          << source << " to " << target << " at " << i;
    }
  }
  // Between multiples a pixel blends only where an edge falls inside it:
  // 400 lines in 960 rows, 2.4 rows each.
  const std::vector<SharpTap> taps = SharpTaps(400, 960);
  const SharpTap first[] = {{0, 0}, {0, 0}, {0, 154}, {1, 0}, {1, 51}, {2, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(taps[i], first[i]) << i;
}

TEST(SharpScale, SmallerTargetsAndEdgesStayInside) {
  for (const auto& [source, target] : {std::pair{720, 640}, std::pair{400, 1}, std::pair{1, 7}}) {
    for (const SharpTap& tap : SharpTaps(source, target)) {
      EXPECT_GE(tap.first, 0);
      EXPECT_LT(tap.first + (tap.weight > 0 ? 1 : 0), source);
      EXPECT_LE(tap.weight, 256u);
    }
  }
  EXPECT_TRUE(SharpTaps(0, 10).size() == 10u);
}

TEST(SharpScale, BlendMixesEachChannel) {
  EXPECT_EQ(Blend(0xFF000000, 0xFFFFFFFF, 0), 0xFF000000u);
  EXPECT_EQ(Blend(0xFF000000, 0xFFFFFFFF, 256), 0xFFFFFFFFu);
  EXPECT_EQ(Blend(0xFFFF0000, 0xFF0000FF, 128), 0xFF7F007Fu);
  EXPECT_EQ(Blend(0xFF00AA00, 0xFF005500, 64), 0xFF009400u);
}

}  // namespace
}  // namespace platform
