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

// With few colours a blend shows one of its two pixels: over four rows each
// source pixel still covers its share to within a quarter of a pixel, where
// nearest neighbour alone drops one column in six at 533 of 640.
TEST(SharpScale, DitheredRowsShowEachSourcePixelItsShareInItsOwnColours) {
  for (const int target : {533, 1066, 1100, 1500}) {
    std::vector<std::uint32_t> in(640);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0xFF000000u | std::uint32_t(i);
    const std::vector<SharpTap> taps = SharpTaps(640, target);
    std::vector<int> shown(640, 0);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(target));
    for (int row = 0; row < 4; ++row) {
      StretchRowDithered(in.data(), taps, row + 9, out.data());
      for (const std::uint32_t pixel : out) ++shown.at(pixel & 0xFFFFFF);
    }
    for (int i = 0; i < 640; ++i) {
      EXPECT_NEAR(shown[i] / 4.0, target / 640.0, 0.25) << "640 to " << target << ": pixel " << i;
    }
  }
}

TEST(SharpScale, BlendMixesEachChannel) {
  EXPECT_EQ(Blend(0xFF000000, 0xFFFFFFFF, 0), 0xFF000000u);
  EXPECT_EQ(Blend(0xFF000000, 0xFFFFFFFF, 256), 0xFFFFFFFFu);
  EXPECT_EQ(Blend(0xFFFF0000, 0xFF0000FF, 128), 0xFF7F007Fu);
  EXPECT_EQ(Blend(0xFF00AA00, 0xFF005500, 64), 0xFF009400u);
}

}  // namespace
}  // namespace platform
