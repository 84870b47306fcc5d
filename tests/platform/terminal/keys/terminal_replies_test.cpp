#include "platform/terminal/keys/terminal_replies.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The pixel side's kitty query ids: direct, file, shared memory.
constexpr std::uint32_t kDirect = 31, kFile = 32, kShared = 33;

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
    EXPECT_TRUE(replies.KittyOk(kDirect));
    EXPECT_FALSE(replies.KittyOk(kFile));
    EXPECT_TRUE(replies.KittyOk(kShared));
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

}  // namespace
}  // namespace platform
