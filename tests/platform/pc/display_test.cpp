#include "platform/pc/display.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Display, DacComponentsWidenToTheRoundedEightBitLevel) {
  struct Case {
    std::uint8_t component;
    std::uint8_t level;
  };
  // The ends and the thirds exact; 11 and 48 where shifting in the top bits
  // would be a level off (44, 195).
  for (const Case& c : {Case{0x00, 0x00}, Case{0x15, 0x55}, Case{0x2A, 0xAA}, Case{0x3F, 0xFF},
                        Case{11, 45}, Case{48, 194}, Case{0x7F, 0xFF}}) {
    EXPECT_EQ(DacTo8Bit(c.component), c.level) << int(c.component);
  }
}

TEST(Display, BlinkAndCursorTurnOnTheirOwnPhases) {
  for (std::uint64_t frame : {0u, 15u, 32u}) EXPECT_TRUE(BlinkShown(frame)) << frame;
  for (std::uint64_t frame : {16u, 31u}) EXPECT_FALSE(BlinkShown(frame)) << frame;
  for (std::uint64_t frame : {0u, 7u, 16u}) EXPECT_TRUE(CursorShown(frame)) << frame;
  for (std::uint64_t frame : {8u, 15u}) EXPECT_FALSE(CursorShown(frame)) << frame;
  EXPECT_EQ(FramesUntilBlinkTurns(0), 16u);
  EXPECT_EQ(FramesUntilBlinkTurns(31), 1u);
  EXPECT_EQ(FramesUntilCursorTurns(5), 3u);
}

}  // namespace
}  // namespace platform
