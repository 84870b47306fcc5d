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
    EXPECT_FALSE(KeyUp(c.key).biosKey.has_value());
  }
}

TEST(Keys, TypedCharactersUseAUsLayout) {
  struct Case {
    std::uint8_t character;
    std::vector<Bytes> bytes;
    std::uint16_t biosKey;
  };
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
    ASSERT_EQ(events.size(), c.bytes.size()) << int{c.character};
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
  EXPECT_EQ(CtrlLetter('c').biosKey, 0x2E03);
  EXPECT_EQ(CtrlLetter('Z').biosKey, 0x2C1A);
  EXPECT_TRUE(CtrlBreak().ctrlBreak);
}

}  // namespace
}  // namespace platform
