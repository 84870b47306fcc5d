// Terminal bytes to PC key events. The byte sequences are those of xterm's
// control sequences and the kitty keyboard protocol's description; the
// expected events are written as the PC's scan code set 1 bytes and BIOS
// keys (interrupt 16h function 00h), by hand.
#include "platform/terminal/keys/terminal_input.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

// "e0 48 bios 4800": the scan bytes, then the BIOS key if there is one.
std::string Describe(const KeyEvent& event) {
  std::ostringstream out;
  out << std::hex;
  const char* space = "";
  for (auto byte : event.scanBytes) out << space << int{byte}, space = " ";
  if (event.biosKey) out << space << "bios " << *event.biosKey, space = " ";
  if (event.ctrlBreak) out << space << "break";
  return out.str();
}

std::vector<std::string> Describe(const std::vector<TimedKey>& keys) {
  std::vector<std::string> described;
  for (const auto& key : keys) described.push_back(Describe(key.event));
  return described;
}

// Each piece arrives 1 ms after the one before; then a long silence.
std::vector<TimedKey> FeedPieces(const std::vector<std::string>& pieces, bool kitty) {
  TerminalInput input;
  input.SetKittyProtocol(kitty);
  Picoseconds now = 0;
  for (const auto& piece : pieces) {
    input.Feed(piece, now);
    input.Expire(now);
    now += kMs;
  }
  // The first ends a lone ESC, the second the time a key counts as held.
  input.Expire(now + 10'000 * kMs);
  input.Expire(now + 20'000 * kMs);
  return input.TakeEvents();
}

struct Case {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> expected;
};

// Typed text: the key's make code with its BIOS key, its break code.
const std::vector<std::string> kTypedA = {"1e bios 1e61", "9e"};
const std::vector<std::string> kTypedX = {"2d bios 2d78", "ad"};

TEST(TerminalInput, LegacyBytesBecomePcKeys) {
  const std::vector<Case> cases = {
      {"ascii", {"a"}, kTypedA},
      {"capital", {"A"}, {"2a", "1e bios 1e41", "9e", "aa"}},
      {"utf-8 e acute, no key of its own", {"\xc3\xa9"}, {"bios 82"}},
      {"utf-8 split", {"\xc3", "\xa9"}, {"bios 82"}},
      {"box drawing", {"\xe2\x95\x94"}, {"bios c9"}},
      {"no cp437 code, bad byte", {"\xe2\x82\xac", "\xff", "x"}, kTypedX},
      {"enter", {"\r"}, {"1c bios 1c0d", "9c"}},
      {"tab", {"\t"}, {"f bios f09", "8f"}},
      {"backspace", {"\x7f"}, {"e bios e08", "8e"}},
      {"ctrl-h", {"\x08"}, {"e bios e08", "8e"}},
      {"ctrl-c", {"\x03"}, {"1d e0 46 e0 c6 9d break"}},
      {"ctrl-a, ctrl-z", {"\x01\x1a"}, {"1d 1e 9e 9d bios 1e01", "1d 2c ac 9d bios 2c1a"}},
      {"ctrl-backslash", {"\x1c"}, {"1d 2b ab 9d bios 2b1c"}},
      {"ctrl-]", {"\x1d"}, {"1d 1b 9b 9d bios 1b1d"}},
      {"ctrl-^", {"\x1e"}, {"1d 7 87 9d bios 71e"}},
      {"ctrl-_", {"\x1f"}, {"1d c 8c 9d bios c1f"}},
      {"ctrl-@", {std::string(1, '\0')}, {"1d 3 83 9d bios 300"}},
      {"up", {"\x1b[A"}, {"e0 48 bios 4800", "e0 c8"}},
      {"up in pieces", {"\x1b", "[", "A"}, {"e0 48 bios 4800", "e0 c8"}},
      {"ss3 down", {"\x1bOB"}, {"e0 50 bios 5000", "e0 d0"}},
      {"home forms",
       {"\x1b[H", "\x1b[1~", "\x1bOH"},
       {"e0 47 bios 4700", "e0 47 bios 4700", "e0 47 bios 4700", "e0 c7"}},
      {"end", {"\x1b[4~"}, {"e0 4f bios 4f00", "e0 cf"}},
      {"pgup, pgdn", {"\x1b[5~\x1b[6~"}, {"e0 49 bios 4900", "e0 c9", "e0 51 bios 5100", "e0 d1"}},
      {"f1, f5, f12",
       {"\x1bOP\x1b[15~\x1b[24~"},
       {"3b bios 3b00", "bb", "3f bios 3f00", "bf", "58", "d8"}},
      {"ctrl-left", {"\x1b[1;5D"}, {"1d e0 4b bios 7300", "e0 cb 9d"}},
      {"ctrl-right", {"\x1b[1;5C"}, {"1d e0 4d bios 7400", "e0 cd 9d"}},
      {"ctrl-home, ctrl-end",
       {"\x1b[1;5H\x1b[1;5F"},
       {"1d e0 47 bios 7700", "e0 c7 9d", "1d e0 4f bios 7500", "e0 cf 9d"}},
      {"ctrl-pgup, ctrl-pgdn",
       {"\x1b[5;5~\x1b[6;5~"},
       {"1d e0 49 bios 8400", "e0 c9 9d", "1d e0 51 bios 7600", "e0 d1 9d"}},
      {"ctrl-up: enhanced keyboard only", {"\x1b[1;5A"}, {"1d e0 48", "e0 c8 9d"}},
      {"alt-left: enhanced keyboard only", {"\x1b[1;3D"}, {"38 e0 4b", "e0 cb b8"}},
      {"shift-up", {"\x1b[1;2A"}, {"2a e0 48 bios 4800", "e0 c8 aa"}},
      {"shift-tab", {"\x1b[Z"}, {"2a f bios f00", "8f aa"}},
      {"shift-f1, ctrl-f5, alt-f2",
       {"\x1b[1;2P\x1b[15;5~\x1b[1;3Q"},
       {"2a 3b bios 5400", "bb aa", "1d 3f bios 6200", "bf 9d", "38 3c bios 6900", "bc b8"}},
      {"alt-x", {"\x1bx"}, {"38 2d ad b8 bios 2d00"}},
      {"alt-shift-x", {"\x1bX"}, {"38 2a 2d ad aa b8 bios 2d00"}},
      {"alt-1, alt-=",
       {"\x1b"
        "1\x1b="},
       {"38 2 82 b8 bios 7800", "38 d 8d b8 bios 8300"}},
      {"alt-;: enhanced keyboard only", {"\x1b;"}, {"38 27 a7 b8"}},
      {"alt-backspace", {"\x1b\x7f"}, {"38 e", "8e b8"}},
      {"ctrl-alt-a", {"\x1b\x01"}, {"1d 38 1e 9e b8 9d bios 1e00"}},
      {"lone esc", {"\x1b"}, {"1 bios 11b", "81"}},
      {"esc then up", {"\x1b\x1b[A"}, {"1 bios 11b", "81", "e0 48 bios 4800", "e0 c8"}},
      {"esc [ cut short", {"\x1b["}, {}},
      {"esc O cut short: alt-O", {"\x1bO"}, {"38 2a 18 98 aa b8 bios 1800"}},
      {"unknown sequence", {"\x1b[200~x"}, kTypedX},
      {"sequence with intermediates", {"\x1b[1 qx"}, kTypedX},
      {"sequence broken by a control", {"\x1b[1\x1b[A"}, {"e0 48 bios 4800", "e0 c8"}},
      {"xterm modifyOtherKeys ctrl-a", {"\x1b[27;5;97~"}, {"1d 1e 9e 9d bios 1e01"}},
      {"csi u alt-a", {"\x1b[97;3u"}, {"38 1e 9e b8 bios 1e00"}},
      {"query answers", {"\x1b[?1u\x1b[?62;22c"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(FeedPieces(c.pieces, false)), c.expected) << c.name;
  }
}

// With flags 1, 2, 8 and 16: every key an escape code with its event type,
// modifier keys reported as keys, and the text a key types.
TEST(TerminalInput, KittyReportsEveryKeyPressRepeatAndRelease) {
  const std::vector<Case> cases = {
      {"a", {"\x1b[97;;97u", "\x1b[97;1:3u"}, kTypedA},
      {"a repeated",
       {"\x1b[97;;97u", "\x1b[97;1:2;97u", "\x1b[97;1:3u"},
       {"1e bios 1e61", "1e bios 1e61", "9e"}},
      {"shift-a",
       {"\x1b[57441;2u", "\x1b[97;2;65u", "\x1b[97;2:3u", "\x1b[57441;1:3u"},
       {"2a", "1e bios 1e41", "9e", "aa"}},
      {"shift-1 types !", {"\x1b[49;2;33u", "\x1b[49;2:3u"}, {"2 bios 221", "82"}},
      {"space", {"\x1b[32;;32u", "\x1b[32;1:3u"}, {"39 bios 3920", "b9"}},
      {"enter once", {"\x1b[13u", "\x1b[13;1:3u"}, {"1c bios 1c0d", "9c"}},
      {"backspace once", {"\x1b[127u", "\x1b[127;1:3u"}, {"e bios e08", "8e"}},
      {"tab once", {"\x1b[9u", "\x1b[9;1:3u"}, {"f bios f09", "8f"}},
      {"esc", {"\x1b[27u", "\x1b[27;1:3u"}, {"1 bios 11b", "81"}},
      {"enter held",
       {"\x1b[13u", "\x1b[13;1:2u", "\x1b[13;1:3u"},
       {"1c bios 1c0d", "1c bios 1c0d", "9c"}},
      {"down held",
       {"\x1b[B", "\x1b[1;1:2B", "\x1b[1;1:2B", "\x1b[1;1:3B"},
       {"e0 50 bios 5000", "e0 50 bios 5000", "e0 50 bios 5000", "e0 d0"}},
      {"ctrl-left",
       {"\x1b[57442;5u", "\x1b[1;5D", "\x1b[1;5:3D", "\x1b[57442;1:3u"},
       {"1d", "e0 4b bios 7300", "e0 cb", "9d"}},
      {"alt-left", {"\x1b[1;3D", "\x1b[1;3:3D"}, {"e0 4b", "e0 cb"}},
      {"ctrl-a", {"\x1b[97;5u", "\x1b[97;5:3u"}, {"1e bios 1e01", "9e"}},
      {"ctrl-backslash", {"\x1b[92;5u"}, {"2b bios 2b1c"}},
      {"ctrl-c", {"\x1b[99;5u", "\x1b[99;5:2u", "\x1b[99;5:3u"}, {"1d e0 46 e0 c6 9d break"}},
      {"alt-x", {"\x1b[120;3u", "\x1b[120;3:3u"}, {"2d bios 2d00", "ad"}},
      {"f1, f5",
       {"\x1b[P", "\x1b[1;1:3P", "\x1b[15~", "\x1b[15;1:3~"},
       {"3b bios 3b00", "bb", "3f bios 3f00", "bf"}},
      {"shift-f1", {"\x1b[1;2P"}, {"3b bios 5400"}},
      {"pgdn released", {"\x1b[6;1:3~"}, {"e0 d1"}},
      {"keypad 8 with num lock",
       {"\x1b[57407;129;56u", "\x1b[57407;129:3u"},
       {"48 bios 4838", "c8"}},
      {"keypad divide", {"\x1b[57410;;47u", "\x1b[57410;1:3u"}, {"e0 35 bios 352f", "e0 b5"}},
      {"keypad up, keypad enter",
       {"\x1b[57419u", "\x1b[57414u"},
       {"e0 48 bios 4800", "1c bios 1c0d"}},
      {"caps lock", {"\x1b[57358;65u", "\x1b[57358;65:3u"}, {"3a", "ba"}},
      {"text of no key", {"\x1b[0;;233u"}, {"bios 82"}},
      {"key of a layout the PC lacks", {"\x1b[233;;233u", "\x1b[233;1:3u"}, {"bios 82"}},
      {"f13, media play: no PC key", {"\x1b[57376u", "\x1b[57428u"}, {}},
      {"legacy bytes still come as taps",
       {"\r", "a"},
       {"1c bios 1c0d", "9c", "1e bios 1e61", "9e"}},
      {"query answers", {"\x1b[?27u\x1b[?62;c"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(FeedPieces(c.pieces, true)), c.expected) << c.name;
  }
}

TEST(TerminalInput, EscAndWhatFollowsWithinTheTimeoutAreOneKey) {
  struct Timed {
    Picoseconds at;
    std::string bytes;
  };
  const struct {
    const char* name;
    std::vector<Timed> input;
    std::vector<std::string> expected;
  } cases[] = {
      {"an arrow over a slow link, 35 ms a byte",
       {{0, "\x1b"}, {35 * kMs, "["}, {70 * kMs, "A"}},
       {"e0 48 bios 4800", "e0 c8"}},
      {"alt-x in one read", {{0, "\x1bx"}}, {"38 2d ad b8 bios 2d00"}},
      {"esc, and x after the timeout",
       {{0, "\x1b"}, {TerminalInput::kEscTimeout, "x"}},
       {"1 bios 11b", "81", "2d bios 2d78", "ad"}},
  };
  for (const auto& c : cases) {
    TerminalInput input;
    for (const Timed& piece : c.input) {
      input.Expire(piece.at);
      input.Feed(piece.bytes, piece.at);
    }
    input.Expire(10'000 * kMs);
    input.Expire(20'000 * kMs);
    EXPECT_EQ(Describe(input.TakeEvents()), c.expected) << c.name;
  }

  TerminalInput input;
  input.Feed("\x1b", 0);
  EXPECT_EQ(input.NextDeadline(), TerminalInput::kEscTimeout);
  input.Expire(TerminalInput::kEscTimeout - 1);
  EXPECT_TRUE(input.TakeEvents().empty());
  input.Expire(TerminalInput::kEscTimeout);
  const auto keys = input.TakeEvents();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(Describe(keys[0].event), "1 bios 11b");
  EXPECT_EQ(keys[0].when, TerminalInput::kEscTimeout);
}

TEST(TerminalInput, StartUpAnswersAreSeenAndKeysAroundThemKept) {
  TerminalInput input;
  input.Feed("a\x1b[?", 0);
  input.Feed("3u\x1b[?62;4c", 0);
  EXPECT_TRUE(input.SawKittyAnswer());
  EXPECT_TRUE(input.SawDeviceAttributes());
  EXPECT_EQ(Describe(input.TakeEvents()), kTypedA);

  TerminalInput plain;
  plain.Feed("\x1b[?64;1;2c", 0);
  EXPECT_FALSE(plain.SawKittyAnswer());
  EXPECT_TRUE(plain.SawDeviceAttributes());
}

TEST(TerminalInput, OverlongSequencesAreDroppedUpToTheirFinalByte) {
  // A device attributes answer of 90 bytes, read in pieces of 64 and 26.
  std::string answer = "\x1b[?64";
  while (answer.size() < 89) answer += ";1";
  answer += "c";
  for (const bool split : {false, true}) {
    TerminalInput input;
    if (split) {
      input.Feed(answer.substr(0, 64), 0);
      input.Feed(answer.substr(64) + "x", 0);
    } else {
      input.Feed(answer + "x", 0);
    }
    input.Expire(10'000 * kMs);
    EXPECT_EQ(Describe(input.TakeEvents()), kTypedX) << split;
    EXPECT_FALSE(input.NextDeadline());
  }
}

// Whatever the bytes, read whole or split anywhere into reads at the same
// moment they give the same keys.
TEST(TerminalInput, InputSplitAnywhereDecodesAsReadWhole) {
  const std::string pieces[] = {
      "a",          "\xc3\xa9", "\r",        "\x7f",          "\x03",        "\x1c",
      "\x1b[A",     "\x1bOB",   "\x1b[1;5D", "\x1b[15;5~",    "\x1bx",       "\x1b\x01",
      "\x1b",       "\x1b[",    "\x1b[200~", "\x1b[97;;97u",  "\x1b[1;1:3B", "\x1b[57441;2u",
      "\x1b[?62;c", "\xe2\x95", "\xff",      "\x1b[27;5;97~", "\x1b[1 q",    "~",
      "[",
  };
  std::mt19937 random(10);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) bytes += pieces[random() % std::size(pieces)];
    if (round % 10 == 0) bytes += "\x1b[" + std::string(70 + random() % 30, '1') + "~";
    for (const bool kitty : {false, true}) {
      const std::vector<std::string> whole = Describe(FeedPieces({bytes}, kitty));
      TerminalInput input;
      input.SetKittyProtocol(kitty);
      std::size_t at = 0;
      while (at < bytes.size()) {
        const std::size_t length = 1 + random() % 8;
        input.Feed(std::string_view(bytes).substr(at, length), 0);
        at += length;
      }
      input.Expire(10'000 * kMs);
      input.Expire(20'000 * kMs);
      EXPECT_EQ(Describe(input.TakeEvents()), whole) << round << (kitty ? " kitty" : "");
    }
  }
}

}  // namespace
}  // namespace platform
