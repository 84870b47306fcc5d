// libFuzzer harness of the TrueType pixel-font reader, alone and with
// FreeType. Whatever the bytes, a font read is 256 glyphs of 1 to 32 lines in
// 8- or 9-dot cells, holding exactly as many lines as it says; a refusal says
// why; and where both the reader and FreeType read the bytes, they draw the
// same glyphs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/frame/font_truetype.h"

namespace {

void CheckFont(const std::optional<platform::PixelFont>& read, const std::string& error) {
  fuzz::Check(read.has_value() || !error.empty(), "a refusal says why");
  if (!read) return;
  const platform::Font& font = read->font;
  fuzz::Check(read->width == 8 || read->width == 9, "8- or 9-dot cells");
  fuzz::Check(font.height >= 1 && font.height <= platform::kMaxGlyphHeight, "1 to 32 lines");
  fuzz::Check(font.count == 256, "256 glyphs");
  fuzz::Check(font.bits.size() == std::size_t(font.count) * std::size_t(font.height),
              "as many lines as glyphs and height say");
  fuzz::Check(font.nineDotBits.empty(), "no 9-dot alternates of its own");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string squaresError, freeTypeError;
  const auto squares =
      platform::ParsePixelTrueType(bytes, squaresError, platform::GlyphDrawing::kSquaresOnly);
  CheckFont(squares, squaresError);
  const auto freeType =
      platform::ParsePixelTrueType(bytes, freeTypeError, platform::GlyphDrawing::kFreeType);
  CheckFont(freeType, freeTypeError);
  if (squares && freeType) {
    fuzz::Check(squares->width == freeType->width, "the reader's cells are FreeType's");
    fuzz::Check(squares->font == freeType->font, "the reader draws as FreeType draws");
  }
  return 0;
}
