#include "platform/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

std::string Describe(const KeyEvent& event) {
  std::ostringstream out;
  out << std::hex;
  for (auto byte : event.scanBytes) out << int{byte} << ' ';
  if (event.biosKey) out << "bios " << *event.biosKey << ' ';
  if (event.ctrlBreak) out << "break";
  return out.str();
}

std::vector<std::string> Describe(const std::vector<KeyEvent>& events) {
  std::vector<std::string> described;
  for (const auto& event : events) described.push_back(Describe(event));
  return described;
}

std::vector<std::string> Describe(const std::vector<TerminalInput::TimedKey>& keys) {
  std::vector<std::string> described;
  for (const auto& key : keys) described.push_back(Describe(key.event));
  return described;
}

std::vector<KeyEvent> Tap(PcKey key) {
  return {KeyDown(key), KeyUp(key)};
}
std::vector<KeyEvent> Join(std::vector<std::vector<KeyEvent>> parts) {
  std::vector<KeyEvent> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each piece arrives 1 ms after the one before; then a long silence.
std::vector<TerminalInput::TimedKey> FeedPieces(const std::vector<std::string>& pieces,
                                                bool kitty) {
  TerminalInput input;
  input.SetKittyProtocol(kitty);
  Picoseconds now = 0;
  for (const auto& piece : pieces) {
    input.Feed(piece, now);
    input.Expire(now);
    now += kMs;
  }
  // The first ends a lone ESC, the second the silence after the last key.
  input.Expire(now + 10'000 * kMs);
  input.Expire(now + 20'000 * kMs);
  return input.TakeEvents();
}

struct Case {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<KeyEvent> expected;
};

TEST(TerminalInput, BytesBecomeKeysWithoutKitty) {
  const std::vector<Case> cases = {
      {"ascii", {"a"}, TypedCharacter('a')},
      {"utf-8 e acute", {"\xc3\xa9"}, TypedCharacter(0x82)},
      {"utf-8 split", {"\xc3", "\xa9"}, TypedCharacter(0x82)},
      {"box drawing", {"\xe2\x95\x94"}, TypedCharacter(0xC9)},
      {"no cp437 code, bad byte", {"\xe2\x82\xac", "\xff", "b"}, TypedCharacter('b')},
      {"enter", {"\r"}, Tap(PcKey::Enter)},
      {"tab", {"\t"}, Tap(PcKey::Tab)},
      {"backspace", {"\x7f"}, Tap(PcKey::Backspace)},
      {"ctrl-h", {"\x08"}, Tap(PcKey::Backspace)},
      {"ctrl-c", {"\x03"}, {CtrlBreak()}},
      {"ctrl-a, ctrl-z", {"\x01\x1a"}, {CtrlLetter('A'), CtrlLetter('Z')}},
      {"up", {"\x1b[A"}, Tap(PcKey::Up)},
      {"up in pieces", {"\x1b", "[", "A"}, Tap(PcKey::Up)},
      {"ss3 down", {"\x1bOB"}, Tap(PcKey::Down)},
      {"ctrl-left", {"\x1b[1;5D"}, Tap(PcKey::Left)},
      {"home csi", {"\x1b[H"}, Tap(PcKey::Home)},
      {"home tilde", {"\x1b[1~"}, Tap(PcKey::Home)},
      {"home ss3", {"\x1bOH"}, Tap(PcKey::Home)},
      {"end forms", {"\x1b[F", "\x1b[4~"}, Join({{KeyDown(PcKey::End)}, Tap(PcKey::End)})},
      {"pgup pgdn", {"\x1b[5~\x1b[6~"}, Join({Tap(PcKey::PageUp), Tap(PcKey::PageDown)})},
      {"insert delete", {"\x1b[2~", "\x1b[3~"}, Join({Tap(PcKey::Insert), Tap(PcKey::Delete)})},
      {"f1 f5 f12",
       {"\x1bOP\x1b[15~\x1b[24~"},
       Join({Tap(PcKey::F1), Tap(PcKey::F5), Tap(PcKey::F12)})},
      {"lone esc", {"\x1b"}, Tap(PcKey::Esc)},
      {"esc then up", {"\x1b\x1b[A"}, Join({Tap(PcKey::Esc), Tap(PcKey::Up)})},
      {"esc then bracket", {"\x1b["}, Join({Tap(PcKey::Esc), TypedCharacter('[')})},
      {"unknown sequence", {"\x1b[200~x"}, TypedCharacter('x')},
      {"query answers", {"\x1b[?1u\x1b[?62;22c"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(FeedPieces(c.pieces, false)), Describe(c.expected)) << c.name;
  }
}

TEST(TerminalInput, KittyReportsPressRepeatAndRelease) {
  const std::vector<Case> cases = {
      {"up held",
       {"\x1b[A", "\x1b[1;1:2A", "\x1b[1;1:2A", "\x1b[1;1:3A"},
       {KeyDown(PcKey::Up), KeyDown(PcKey::Up), KeyDown(PcKey::Up), KeyUp(PcKey::Up)}},
      {"esc", {"\x1b[27u", "\x1b[27;1:3u"}, Tap(PcKey::Esc)},
      {"pgdn released", {"\x1b[6;1:3~"}, {KeyUp(PcKey::PageDown)}},
      {"enter reports no release", {"\r"}, Tap(PcKey::Enter)},
      {"shift-enter", {"\x1b[13;2u", "\x1b[13;2:3u"}, Tap(PcKey::Enter)},
      {"ctrl-c", {"\x1b[99;5u", "\x1b[99;5:3u"}, {CtrlBreak()}},
      {"ctrl-a", {"\x1b[97;5u"}, {CtrlLetter('A')}},
      {"text", {"a\xc3\xa9"}, Join({TypedCharacter('a'), TypedCharacter(0x82)})},
      {"shifted code", {"\x1b[97;2u"}, TypedCharacter('A')},
      {"alt-x ignored", {"\x1b[120;3u"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(FeedPieces(c.pieces, true)), Describe(c.expected)) << c.name;
  }
}

TEST(TerminalInput, WithoutKittyAKeyIsReleasedAfterASilence) {
  TerminalInput input;
  input.Feed("\x1b[B", 0);
  EXPECT_EQ(input.NextDeadline(), TerminalInput::kPressSilence);
  input.Expire(TerminalInput::kPressSilence - 1);
  EXPECT_EQ(input.TakeEvents().size(), 1u);  // the press only

  // Auto-repeat: each repeat is another press; silence after a repeat is shorter.
  input.Feed("\x1b[B", 500 * kMs);
  input.Feed("\x1b[B", 530 * kMs);
  input.Expire(530 * kMs + TerminalInput::kRepeatSilence - 1);
  EXPECT_EQ(input.TakeEvents().size(), 2u);
  input.Expire(700 * kMs);
  const auto released = input.TakeEvents();
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(Describe(released[0].event), Describe(KeyUp(PcKey::Down)));
  EXPECT_EQ(released[0].when, 530 * kMs + TerminalInput::kRepeatSilence);
  EXPECT_FALSE(input.NextDeadline());

  // Another key lets the held one go, no later than its silence ran out.
  input.Feed("\x1b[A", 1000 * kMs);
  input.Feed("x", 2000 * kMs);
  const auto keys = input.TakeEvents();
  ASSERT_EQ(keys.size(), 2 + TypedCharacter('x').size());
  EXPECT_EQ(Describe(keys[1].event), Describe(KeyUp(PcKey::Up)));
  EXPECT_EQ(keys[1].when, 1000 * kMs + TerminalInput::kPressSilence);
  EXPECT_EQ(keys[2].when, 2000 * kMs);
}

TEST(TerminalInput, ALoneEscWaitsForWhatMayFollow) {
  TerminalInput input;
  input.Feed("\x1b", 0);
  EXPECT_EQ(input.NextDeadline(), TerminalInput::kLoneEscTimeout);
  input.Expire(TerminalInput::kLoneEscTimeout - 1);
  EXPECT_TRUE(input.TakeEvents().empty());
  input.Feed("[A", 20 * kMs);  // the rest of the sequence, late but in time
  auto keys = input.TakeEvents();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(Describe(keys[0].event), Describe(KeyDown(PcKey::Up)));

  input.Feed("\x1b", 100 * kMs);
  input.Expire(100 * kMs + TerminalInput::kLoneEscTimeout);
  keys = input.TakeEvents();
  ASSERT_EQ(keys.size(), 2u);  // Up released, Esc pressed
  EXPECT_EQ(Describe(keys[1].event), Describe(KeyDown(PcKey::Esc)));
  EXPECT_EQ(keys[1].when, 100 * kMs + TerminalInput::kLoneEscTimeout);
}

TEST(TerminalInput, StartUpAnswersAreSeenAndKeysAroundThemKept) {
  TerminalInput input;
  input.Feed("q\x1b[?", 0);
  input.Feed("3u\x1b[?62;4c", 0);
  EXPECT_TRUE(input.SawKittyAnswer());
  EXPECT_TRUE(input.SawDeviceAttributes());
  EXPECT_EQ(Describe(input.TakeEvents()), Describe(TypedCharacter('q')));

  TerminalInput plain;
  plain.Feed("\x1b[?64;1;2c", 0);
  EXPECT_FALSE(plain.SawKittyAnswer());
  EXPECT_TRUE(plain.SawDeviceAttributes());
}

TEST(TerminalInput, EndlessSequencesAreDropped) {
  TerminalInput input;
  input.Feed("\x1b[" + std::string(100, '1'), 0);
  input.Feed("y", 0);
  EXPECT_EQ(Describe(input.TakeEvents()), Describe(TypedCharacter('y')));
  EXPECT_FALSE(input.NextDeadline());
}

}  // namespace
}  // namespace platform
