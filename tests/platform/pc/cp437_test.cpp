/*
 * Checks the table between code page 437 and Unicode in both directions, then the UTF-8 helpers
 * built around it.
 */
#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::cp437 {
namespace {

TEST(Cp437, GlyphsOfTheFont) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  for (auto [code, glyph] :
       {Case{0x00, U' '}, Case{0x01, U'\u263A'}, Case{0x0A, U'\u25D9'}, Case{0x1A, U'\u2192'},
        Case{0x1B, U'\u2190'}, Case{0x41, U'A'}, Case{0x7F, U'\u2302'}, Case{0x80, U'\u00C7'},
        Case{0x9E, U'\u20A7'}, Case{0xB0, U'\u2591'}, Case{0xC4, U'\u2500'}, Case{0xDB, U'\u2588'},
        Case{0xE1, U'\u00DF'}, Case{0xFA, U'\u00B7'}, Case{0xFF, U'\u00A0'}}) {
    EXPECT_EQ(ToUnicode(code), glyph) << int(code);
  }
}

TEST(Cp437, EveryCodeButTheBlankComesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because 00h shares the space with 20h and could not come back as itself. The set
  // proves that the other 255 characters are all different.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << code;
    EXPECT_EQ(FromUnicode(glyph), std::optional<std::uint8_t>(code)) << code;
  }
  // U+0000 still maps to 0, while a space gives 20h and not 00h.
  EXPECT_EQ(FromUnicode(U'\0'), std::optional<std::uint8_t>(0));
  EXPECT_EQ(FromUnicode(U' '), std::optional<std::uint8_t>(0x20));
  EXPECT_EQ(FromUnicode(U'\u20AC'), std::nullopt);  // euro sign: not in the font
  EXPECT_EQ(FromUnicode(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, Utf8BothWays) {
  // The space also ends the hex escape: without it the A would be read as a further digit.
  EXPECT_EQ(GlyphsToUtf8("\x01 A\xDB\xFF"), "\u263A A\u2588\u00A0");
  // These take one, two, three and four bytes, so each length of sequence is covered.
  for (char32_t c : {U'A', U'\u00E9', U'\u2588', U'\U0001F600'}) {
    std::string text;
    AppendUtf8(text, c);
    auto decoded = DecodeUtf8(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->character, c);
    EXPECT_EQ(decoded->length, text.size());
  }
  // Not UTF-8: a lone continuation, a cut sequence, overlong, a surrogate, too high, FFh.
  for (std::string_view bad :
       {"\x80", "\xC3", "\xE2\x96", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_FALSE(DecodeUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace platform::cp437
