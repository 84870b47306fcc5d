// Code page 437 <-> Unicode: what each of the 256 glyphs of the PC font looks
// like, the control range included (01h is a smiley, 7Fh a house), and the
// way back where Unicode has a cp437 code. 00h shows as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cp437 {

char32_t ToUnicode(std::uint8_t code);
// The cp437 code of a character, or nothing where the font has no such glyph.
// U+0000 gives 00h, U+0020 gives 20h.
std::optional<std::uint8_t> FromUnicode(char32_t character);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t character);
// Appends the UTF-8 form of a cp437 glyph.
inline void AppendGlyphUtf8(std::string& out, std::uint8_t code) {
  AppendUtf8(out, ToUnicode(code));
}
// A whole cp437 text as UTF-8, every byte as its glyph.
std::string GlyphsToUtf8(std::string_view cp437Text);

// Decodes one UTF-8 sequence at the front of `text`. Gives the code point and
// the bytes it takes, or nothing for an invalid sequence (overlong, surrogate,
// beyond U+10FFFF, cut short).
struct Decoded {
  char32_t character;
  std::size_t length;
};
std::optional<Decoded> DecodeUtf8(std::string_view text);

}  // namespace platform::cp437
