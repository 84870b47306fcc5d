#include "platform/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include "platform/terminal/pixel_choice.h"

namespace platform {
namespace {

// kitty's answers to the start-up query, with keys typed in between.
constexpr std::string_view kKittyAnswers =
    "a\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;EBADF:no file\x1b\\\x1b_Gi=33;OK\x1b\\"
    "\x1b[?0u\x1b[4;1000;1200t\x1b[6;20;12t\x1b[?2;0;1000;900S\x1b[A\x1b[?62;c\x1b";
constexpr std::string_view kKittyInput = "a\x1b[?0u\x1b[A\x1b[?62;c\x1b";

TEST(TerminalReplies, AnswersComeOutWhereverTheBytesAreSplit) {
  for (std::size_t split = 0; split <= kKittyAnswers.size(); ++split) {
    TerminalReplies replies;
    std::string input = replies.Filter(kKittyAnswers.substr(0, split));
    input += replies.Filter(kKittyAnswers.substr(split));
    input += replies.TakeUnfinished();
    EXPECT_EQ(input, kKittyInput) << "split at " << split;
    EXPECT_TRUE(replies.KittyOk(kKittyQueryDirect));
    EXPECT_FALSE(replies.KittyOk(kKittyQueryFile));
    EXPECT_TRUE(replies.KittyOk(kKittyQueryShared));
    EXPECT_EQ(replies.AreaWidth(), 1200);
    EXPECT_EQ(replies.AreaHeight(), 1000);
    EXPECT_EQ(replies.CellWidth(), 12);
    EXPECT_EQ(replies.CellHeight(), 20);
    EXPECT_EQ(replies.SixelWidth(), 1000);
    EXPECT_EQ(replies.SixelHeight(), 900);
    EXPECT_EQ(replies.DeviceAttributes(), 1);
    EXPECT_FALSE(replies.Sixel());
  }
}

TEST(TerminalReplies, SixelWhereTheDeviceAttributesListFour) {
  struct Case {
    std::string_view bytes;
    bool sixel;
  };
  const Case cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;22c", true},
      {"\x1b[?62;4c", true},
      {"\x1b[?64;1;2;6;9;15;18;21;22c", false},
      {"\x1b[?4c", false},  // a class of terminal, not a feature
      {"\x1b[?1;2c", false},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    EXPECT_EQ(replies.Filter(c.bytes), c.bytes) << "passed on for the keyboard query";
    EXPECT_EQ(replies.Sixel(), c.sixel) << c.bytes.substr(1);
  }
}

TEST(TerminalReplies, KeysAndOtherSequencesPassUnchanged) {
  const std::string_view keys[] = {"\x1b",   "\x1b[",          "\x1b[1;5A", "\x1b[27;1:3u",
                                   "\x1bOP", "x\x1b[8;25;80t", "\x1b[15~"};
  for (const std::string_view bytes : keys) {
    TerminalReplies replies;
    std::string input = replies.Filter(bytes);
    input += replies.TakeUnfinished();
    EXPECT_EQ(input, bytes);
  }
}

TEST(TerminalReplies, AnUnendedAnswerGivesItsBytesBackOnceTooLong) {
  TerminalReplies replies;
  EXPECT_EQ(replies.Filter("\x1b[4;10"), "");
  EXPECT_EQ(replies.Filter("00;1200t"), "");
  EXPECT_EQ(replies.AreaWidth(), 1200);
  const std::string endless = "\x1b_G" + std::string(600, 'x');
  EXPECT_EQ(replies.Filter(endless), "") << "an APC is never keys";
  EXPECT_EQ(replies.Filter("\x1b[A"), "\x1b[A");
}

TEST(ChoosePixels, TheAnswersTmuxAndTheUsersChoiceDecide) {
  TerminalReplies kitty;
  kitty.Filter(kKittyAnswers);
  TerminalReplies sixel;
  sixel.Filter("\x1b[4;1000;1200t\x1b[?63;4c");
  TerminalReplies sizeOnly;
  sizeOnly.Filter("\x1b[?62;22c");
  TerminalReplies sixelNoSize;
  sixelNoSize.Filter("\x1b[?63;4c");

  struct Case {
    const char* name;
    TerminalFacts facts;
    const TerminalReplies* replies;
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
    const auto chosen = ChoosePixels(c.facts, *c.replies);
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

}  // namespace
}  // namespace platform
