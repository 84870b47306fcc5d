#include "platform/terminal/keys/terminal_replies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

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
  EXPECT_EQ(replies.Filter("\x1b[A"), "") << "dropped up to the APC's end";
  EXPECT_TRUE(replies.Holding());
  EXPECT_EQ(replies.TakeUnfinished(), "") << "or until the terminal goes quiet";
  EXPECT_EQ(replies.Filter("\x1b[A"), "\x1b[A");
}

// What comes out of a whole input, and its answers, against the same bytes
// cut in two or three anywhere.
struct Outcome {
  std::string input;
  int areaWidth, areaHeight, cellWidth, cellHeight;
  bool kittyDirect = false;
};

Outcome FilterInPieces(std::string_view bytes, std::initializer_list<std::size_t> cuts) {
  TerminalReplies replies;
  Outcome outcome;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    outcome.input += replies.Filter(bytes.substr(from, cut - from));
    from = cut;
  }
  outcome.input += replies.Filter(bytes.substr(from));
  outcome.input += replies.TakeUnfinished();
  outcome.areaWidth = replies.AreaWidth();
  outcome.areaHeight = replies.AreaHeight();
  outcome.cellWidth = replies.CellWidth();
  outcome.cellHeight = replies.CellHeight();
  outcome.kittyDirect = replies.KittyOk(kDirect);
  return outcome;
}

TEST(TerminalReplies, BrokenAndOverlongSequencesReadTheSameHoweverSplit) {
  const std::string longApc = "\x1b_Gi=31;" + std::string(600, 'x') + "\x1b\\";
  const std::string longCsi = "\x1b[4;" + std::string(600, '0') + "7;104t";
  const struct {
    const char* what;
    std::string bytes;
    Outcome whole;
  } cases[] = {
      {"a CSI broken off by the ESC of an answer", "\x1b[=\x1b[4;56;8t", {"\x1b[=", 8, 56, 0, 0}},
      {"an answer alone", "\x1b[4;7;104t", {"", 104, 7, 0, 0}},
      {"an answer after a key", "\x1b[A\x1b[6;16;8t", {"\x1b[A", 0, 0, 8, 16}},
      {"a CSI with an intermediate byte", "\x1b[1 q\x1b[6;16;8t", {"\x1b[1 q", 0, 0, 8, 16}},
      {"ESC before a control", "\x1b\x03\x1b[6;16;8t", {"\x1b\x03", 0, 0, 8, 16}},
      {"Esc, then an answer", "\x1b\x1b[4;7;104t", {"\x1b", 104, 7, 0, 0}},
      {"a kitty reply after Alt-[", "\x1b[\x1b_Gi=31;OK\x1b\\", {"\x1b[", 0, 0, 0, 0, true}},
      {"an APC past the longest answer", longApc + "x", {"x", 0, 0, 0, 0}},
      {"a CSI past the longest answer", longCsi, {longCsi, 0, 0, 0, 0}},
      {"an unended answer", "x\x1b[4;7;10", {"x\x1b[4;7;10", 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Outcome whole = FilterInPieces(c.bytes, {});
    EXPECT_EQ(whole.input, c.whole.input) << c.what;
    EXPECT_EQ(whole.areaWidth, c.whole.areaWidth) << c.what;
    EXPECT_EQ(whole.areaHeight, c.whole.areaHeight) << c.what;
    EXPECT_EQ(whole.cellWidth, c.whole.cellWidth) << c.what;
    EXPECT_EQ(whole.cellHeight, c.whole.cellHeight) << c.what;
    EXPECT_EQ(whole.kittyDirect, c.whole.kittyDirect) << c.what;
    const std::size_t size = c.bytes.size();
    for (std::size_t first = 0; first <= size; ++first) {
      for (std::size_t second = first; second <= size; second += std::max<std::size_t>(1, size / 40)) {
        const Outcome split = FilterInPieces(c.bytes, {first, second});
        const std::string where = std::to_string(first) + ", " + std::to_string(second);
        ASSERT_EQ(split.input, whole.input) << c.what << ", cut at " << where;
        ASSERT_EQ(split.areaWidth, whole.areaWidth) << c.what << ", cut at " << where;
        ASSERT_EQ(split.areaHeight, whole.areaHeight) << c.what << ", cut at " << where;
        ASSERT_EQ(split.cellWidth, whole.cellWidth) << c.what << ", cut at " << where;
        ASSERT_EQ(split.kittyDirect, whole.kittyDirect) << c.what << ", cut at " << where;
      }
    }
  }
}

}  // namespace
}  // namespace platform
