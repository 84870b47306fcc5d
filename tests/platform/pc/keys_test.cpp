// Key events: set 1 bytes and BIOS keys of keys and typed characters.
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Keys, KeysGiveTheirBytesAndBiosKeys) {
  struct Case {
    PcKey key;
    Bytes down, up;
    std::optional<std::uint16_t> biosKey;
  };
  // A release repeats the press with bit 7 set in the last byte, while the E0h prefix stays as it
  // is: 48h becomes C8h. A BIOS key has the scan code in its high byte and the character in its
  // low byte, so Esc is 011Bh. Shift alone gives none.
  const Case cases[] = {
      {PcKey::Esc, {0x01}, {0x81}, 0x011B},
      {PcKey::Enter, {0x1C}, {0x9C}, 0x1C0D},
      {PcKey::Up, {0xE0, 0x48}, {0xE0, 0xC8}, 0x4800},
      {PcKey::Down, {0xE0, 0x50}, {0xE0, 0xD0}, 0x5000},
      {PcKey::PageDown, {0xE0, 0x51}, {0xE0, 0xD1}, 0x5100},
      {PcKey::F10, {0x44}, {0xC4}, 0x4400},
      {PcKey::LeftShift, {0x2A}, {0xAA}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDown(c.key).scanBytes, c.down);
    EXPECT_EQ(KeyDown(c.key).biosKey, c.biosKey);
    EXPECT_EQ(KeyUp(c.key).scanBytes, c.up);
    // Only the press may carry a BIOS key, or one stroke would count twice.
    EXPECT_FALSE(KeyUp(c.key).biosKey.has_value());
  }
}

TEST(Keys, TypedCharactersUseAUsLayout) {
  struct Case {
    std::uint8_t character;
    std::vector<Bytes> bytes;
    std::uint16_t biosKey;
  };
  // The events of a character in order, each with its own bytes. 'A' is Shift down, key down, key
  // up, Shift up; code 03h is typed as Ctrl with C in the same way.
  const Case cases[] = {
      {'a', {{0x1E}, {0x9E}}, 0x1E61},
      {'A', {{0x2A}, {0x1E}, {0x9E}, {0xAA}}, 0x1E41},
      {'0', {{0x0B}, {0x8B}}, 0x0B30},
      {'?', {{0x2A}, {0x35}, {0xB5}, {0xAA}}, 0x353F},
      {'~', {{0x2A}, {0x29}, {0xA9}, {0xAA}}, 0x297E},
      {' ', {{0x39}, {0xB9}}, 0x3920},
      {'\r', {{0x1C}, {0x9C}}, 0x1C0D},
      {0x03, {{0x1D}, {0x2E}, {0xAE}, {0x9D}}, 0x2E03},
      {0x84, {{}}, 0x0084},  // no key: the Alt-number way, scan 0
  };
  for (const Case& c : cases) {
    const std::vector<KeyEvent> events = TypedCharacter(c.character);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(events.size(), c.bytes.size()) << int{c.character};
    // Just one event of a character may bring the BIOS key, however many events there are.
    int withKey = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].scanBytes, c.bytes[i]) << int{c.character};
      if (events[i].biosKey) {
        EXPECT_EQ(*events[i].biosKey, c.biosKey) << int{c.character};
        ++withKey;
      }
    }
    EXPECT_EQ(withKey, 1);
  }
  EXPECT_EQ(TypedCharacter('A', false).size(), 3u);
}

TEST(Keys, CtrlLetterAndCtrlBreak) {
  // Either case is accepted, and the low byte is the letter's place in the alphabet: 3 for C, 1Ah
  // for Z.
  EXPECT_EQ(CtrlLetter('c').biosKey, 0x2E03);
  EXPECT_EQ(CtrlLetter('Z').biosKey, 0x2C1A);
  EXPECT_TRUE(CtrlBreak().ctrlBreak);
}

// Interrupt 16h function 00h of an AT BIOS: modified keys, and none where
// only the enhanced functions have a code.
TEST(Keys, ModifiedKeysGiveTheBiosKeysOfFunction00h) {
  struct Case {
    PcKey key;
    unsigned held;
    std::optional<std::uint16_t> biosKey;
  };
  // Held modifiers can change the scan code as well as the character: F10 is 44h alone but 67h
  // with Ctrl. Shift with Up changes nothing, while Ctrl with Enter keeps scan code 1Ch and turns
  // 0Dh into 0Ah.
  const Case keys[] = {
      {PcKey::Left, kCtrlHeld, 0x7300},      {PcKey::Right, kCtrlHeld, 0x7400},
      {PcKey::Home, kCtrlHeld, 0x7700},      {PcKey::End, kCtrlHeld, 0x7500},
      {PcKey::PageUp, kCtrlHeld, 0x8400},    {PcKey::PageDown, kCtrlHeld, 0x7600},
      {PcKey::Up, kCtrlHeld, std::nullopt},  {PcKey::Left, kAltHeld, std::nullopt},
      {PcKey::Up, kShiftHeld, 0x4800},       {PcKey::Tab, kShiftHeld, 0x0F00},
      {PcKey::F1, kShiftHeld, 0x5400},       {PcKey::F10, kCtrlHeld, 0x6700},
      {PcKey::F1, kAltHeld, 0x6800},         {PcKey::Enter, kCtrlHeld, 0x1C0A},
      {PcKey::Backspace, kCtrlHeld, 0x0E7F}, {PcKey::Enter, kAltHeld, std::nullopt},
      {PcKey::F11, 0, std::nullopt},
  };
  for (const Case& c : keys) {
    EXPECT_EQ(BiosKeyWith(c.key, c.held), c.biosKey) << int(c.key) << " " << c.held;
  }
  struct Character {
    char ascii;
    unsigned held;
    std::optional<std::uint16_t> biosKey;
  };
  // Alt leaves the low byte zero, so 'x' and 'X' give the same key. Ctrl keeps the low five bits
  // of the character: '[' is 5Bh and gives 1Bh. Ctrl with 2 gives 0300h, a real key whose
  // character is zero, unlike the empty result for Ctrl with 1.
  const Character characters[] = {
      {'x', kAltHeld, 0x2D00},  {'X', kAltHeld, 0x2D00},        {'1', kAltHeld, 0x7800},
      {'0', kAltHeld, 0x8100},  {'=', kAltHeld, 0x8300},        {';', kAltHeld, std::nullopt},
      {'a', kCtrlHeld, 0x1E01}, {'[', kCtrlHeld, 0x1A1B},       {'\\', kCtrlHeld, 0x2B1C},
      {']', kCtrlHeld, 0x1B1D}, {'^', kCtrlHeld, 0x071E},       {'_', kCtrlHeld, 0x0C1F},
      {'2', kCtrlHeld, 0x0300}, {'1', kCtrlHeld, std::nullopt}, {'!', 0, 0x0221},
  };
  for (const Character& c : characters) {
    EXPECT_EQ(CharacterBiosKey(static_cast<std::uint8_t>(c.ascii), c.held), c.biosKey)
        << c.ascii << " " << c.held;
  }
  // Modifiers the PC never saw go down around the key.
  EXPECT_EQ(KeyDown(PcKey::Left, kCtrlHeld).scanBytes, (Bytes{0x1D, 0xE0, 0x4B}));
  // The release runs in the opposite order: first the key, then Ctrl.
  EXPECT_EQ(KeyUp(PcKey::Left, kCtrlHeld).scanBytes, (Bytes{0xE0, 0xCB, 0x9D}));
  // One event holds the whole stroke, nested: Alt, Shift and the key go down, then come up in
  // reverse.
  EXPECT_EQ(ModifiedCharacter('X', kAltHeld).scanBytes,
            (Bytes{0x38, 0x2A, 0x2D, 0xAD, 0xAA, 0xB8}));
}

}  // namespace
}  // namespace platform
