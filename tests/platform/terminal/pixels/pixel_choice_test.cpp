#include "platform/terminal/pixels/pixel_choice.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ChoosePixels, TheAnswersTmuxAndTheUsersChoiceDecide) {
  // kitty: direct and shared memory but no files, both sizes and a sixel limit told.
  PixelAnswers kitty;
  kitty.kittyDirect = kitty.kittyShared = true;
  kitty.deviceAttributes = 1;
  kitty.areaWidth = 1200, kitty.areaHeight = 1000;
  kitty.cellWidth = 12, kitty.cellHeight = 20;
  kitty.sixelWidth = 1000, kitty.sixelHeight = 900;
  PixelAnswers sixel;
  sixel.sixel = true;
  sixel.deviceAttributes = 1;
  sixel.areaWidth = 1200, sixel.areaHeight = 1000;
  PixelAnswers sizeOnly;
  sizeOnly.deviceAttributes = 1;
  PixelAnswers sixelNoSize;
  sixelNoSize.sixel = true;
  sixelNoSize.deviceAttributes = 1;

  struct Case {
    const char* name;
    TerminalFacts facts;
    const PixelAnswers* answers;
    std::optional<PixelProtocol> protocol;
    KittyMedium medium = KittyMedium::Direct;
    int cellWidth = 0, cellHeight = 0;
  };
  const TerminalFacts plain{nullptr, false, 100, 50, 0, 0};
  const TerminalFacts sized{nullptr, false, 100, 50, 1000, 800};
  const TerminalFacts tmux{nullptr, true, 100, 50, 0, 0};
  auto forced = [](TerminalFacts facts, const char* value) {
    facts.forced = value;
    return facts;
  };
  const Case cases[] = {
      {"kitty", plain, &kitty, PixelProtocol::Kitty, KittyMedium::SharedMemory, 12, 20},
      {"TIOCGWINSZ wins", sized, &kitty, PixelProtocol::Kitty, KittyMedium::SharedMemory, 10, 16},
      {"sixel, area size", plain, &sixel, PixelProtocol::Sixel, KittyMedium::Direct, 12, 20},
      {"sixel, no size", plain, &sixelNoSize, std::nullopt},
      {"sixel, TIOCGWINSZ size", sized, &sixelNoSize, PixelProtocol::Sixel, KittyMedium::Direct, 10,
       16},
      {"no protocol", sized, &sizeOnly, std::nullopt},
      {"tmux", tmux, &kitty, std::nullopt},
      {"forced cells", forced(plain, "cells"), &kitty, std::nullopt},
      {"forced sixel over kitty", forced(plain, "sixel"), &kitty, PixelProtocol::Sixel,
       KittyMedium::SharedMemory, 12, 20},
      {"forced kitty in tmux, size assumed", forced(tmux, "kitty"), &sizeOnly, PixelProtocol::Kitty,
       KittyMedium::Direct, 8, 16},
      {"unknown choice: detected", forced(plain, "pixels"), &kitty, PixelProtocol::Kitty,
       KittyMedium::SharedMemory, 12, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chosen = ChoosePixels(c.facts, *c.answers);
    ASSERT_EQ(chosen.has_value(), c.protocol.has_value());
    if (!chosen) continue;
    EXPECT_EQ(chosen->protocol, *c.protocol);
    EXPECT_EQ(chosen->medium, c.medium);
    EXPECT_EQ(chosen->cellWidth, c.cellWidth);
    EXPECT_EQ(chosen->cellHeight, c.cellHeight);
  }
  EXPECT_FALSE(AskForPixels(tmux));
  EXPECT_TRUE(AskForPixels(forced(tmux, "sixel")));
  EXPECT_FALSE(AskForPixels(forced(plain, "cells")));
}

// What a terminal tells is bounded; a largest sixel image it does not tell
// is xterm's default.
TEST(ChoosePixels, SizesBoundedAndTheLargestSixelImageAssumedWhereUntold) {
  struct Case {
    const char* name;
    TerminalFacts facts;
    int cellWidth, cellHeight, sixelWidth, sixelHeight;  // told
    int chosenCellWidth, chosenCellHeight, chosenSixelWidth, chosenSixelHeight;
  };
  const TerminalFacts plain{nullptr, false, 100, 50, 0, 0};
  const TerminalFacts huge{nullptr, false, 100, 50, 65535, 65535};
  const Case cases[] = {
      {"untold", plain, 6, 13, 0, 0, 6, 13, 1000, 1000},
      {"told", plain, 6, 13, 2000, 1500, 6, 13, 2000, 1500},
      {"absurd answers", plain, 2147483647, 2147483647, 2147483647, 2147483647, 4096, 4096, 65536,
       65536},
      {"absurd TIOCGWINSZ", huge, 0, 0, 0, 0, 655, 1310, 1000, 1000},
      {"negative", plain, -8, -16, -1, -1, 0, 0, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelAnswers answers;
    answers.sixel = true;
    answers.deviceAttributes = 1;
    answers.cellWidth = c.cellWidth, answers.cellHeight = c.cellHeight;
    answers.sixelWidth = c.sixelWidth, answers.sixelHeight = c.sixelHeight;
    const auto chosen = ChoosePixels(c.facts, answers);
    if (c.chosenCellWidth == 0) {
      EXPECT_FALSE(chosen) << "no size, no pixels";
      continue;
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->cellWidth, c.chosenCellWidth);
    EXPECT_EQ(chosen->cellHeight, c.chosenCellHeight);
    EXPECT_EQ(chosen->sixelWidth, c.chosenSixelWidth);
    EXPECT_EQ(chosen->sixelHeight, c.chosenSixelHeight);
  }
}

}  // namespace
}  // namespace platform
