#include "platform/frame/font_psf.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/frame/font_bytes.h"
#include "platform/pc/cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kPsf2HeaderSize = 32;
// A console font has at most 512 glyphs; more means a broken header.
constexpr std::uint32_t kMaxGlyphs = 65536;

// What the file holds before the glyphs are put in code page 437 order.
struct RawFont {
  std::uint32_t count = 0;
  int height = 0;
  const std::uint8_t* bitmaps = nullptr;  // count x height bytes
  bool hasTable = false;
  std::unordered_map<char32_t, std::uint32_t> glyphOf;  // first glyph listing a character
};

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void Note(RawFont& font, char32_t character, std::uint32_t glyph) {
  font.glyphOf.try_emplace(character, glyph);
}

// PSF1 table: per glyph 16-bit characters, FFFEh starts sequences (ignored),
// FFFFh ends the glyph's entry.
void ReadPsf1Table(std::span<const std::uint8_t> table, RawFont& font) {
  std::uint32_t glyph = 0;
  bool inSequence = false;
  for (std::size_t at = 0; at + 1 < table.size() && glyph < font.count; at += 2) {
    const auto value = static_cast<char32_t>(table[at] | table[at + 1] << 8);
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      Note(font, value, glyph);
    }
  }
}

// PSF2 table: per glyph UTF-8 characters, FEh starts sequences (ignored), FFh
// ends the glyph's entry.
void ReadPsf2Table(std::span<const std::uint8_t> table, RawFont& font) {
  std::uint32_t glyph = 0;
  bool inSequence = false;
  std::size_t at = 0;
  while (at < table.size() && glyph < font.count) {
    const std::uint8_t byte = table[at];
    if (byte == 0xFF) {
      ++glyph;
      inSequence = false;
      ++at;
      continue;
    }
    if (byte == 0xFE) {
      inSequence = true;
      ++at;
      continue;
    }
    const std::string_view rest(reinterpret_cast<const char*>(table.data() + at),
                                table.size() - at);
    const auto decoded = cp437::DecodeUtf8(rest);
    if (!decoded) {
      ++at;  // a damaged entry loses one byte, not the rest of the table
      continue;
    }
    if (!inSequence) Note(font, decoded->character, glyph);
    at += decoded->length;
  }
}

std::optional<RawFont> ReadPsf1(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < 4) {
    error = "PSF1 header cut short";
    return std::nullopt;
  }
  const std::uint8_t mode = bytes[2];
  const std::uint8_t height = bytes[3];
  if (height < 1 || height > kMaxGlyphHeight) {
    error = "glyphs are 8 x " + std::to_string(height) + ", not 1 to 32 lines high";
    return std::nullopt;
  }
  RawFont font;
  font.count = (mode & kPsf1Has512) ? 512 : 256;
  font.height = height;
  const std::size_t glyphBytes = std::size_t{font.count} * height;
  if (bytes.size() < 4 + glyphBytes) {
    error = "glyphs cut short";
    return std::nullopt;
  }
  font.bitmaps = bytes.data() + 4;
  font.hasTable = (mode & kPsf1HasTable) != 0;
  if (font.hasTable) ReadPsf1Table(bytes.subspan(4 + glyphBytes), font);
  return font;
}

std::optional<RawFont> ReadPsf2(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < kPsf2HeaderSize) {
    error = "PSF2 header cut short";
    return std::nullopt;
  }
  const std::uint32_t headerSize = ReadLe32(bytes, 8);
  const std::uint32_t flags = ReadLe32(bytes, 12);
  const std::uint32_t count = ReadLe32(bytes, 16);
  const std::uint32_t glyphSize = ReadLe32(bytes, 20);
  const std::uint32_t height = ReadLe32(bytes, 24);
  const std::uint32_t width = ReadLe32(bytes, 28);
  if (width != kGlyphWidth || height < 1 || height > kMaxGlyphHeight || glyphSize != height) {
    error = "glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
            ", not 8 pixels wide and 1 to 32 lines high";
    return std::nullopt;
  }
  if (count > kMaxGlyphs || headerSize < kPsf2HeaderSize || headerSize > bytes.size()) {
    error = "damaged PSF2 header";
    return std::nullopt;
  }
  const std::size_t glyphBytes = std::size_t{count} * height;
  if (bytes.size() - headerSize < glyphBytes) {
    error = "glyphs cut short";
    return std::nullopt;
  }
  RawFont font;
  font.count = count;
  font.height = static_cast<int>(height);
  font.bitmaps = bytes.data() + headerSize;
  font.hasTable = (flags & kPsf2HasTable) != 0;
  if (font.hasTable) ReadPsf2Table(bytes.subspan(headerSize + glyphBytes), font);
  return font;
}

// Puts the glyphs in code page 437 order: through the Unicode table where
// there is one (every code but 00h must be found there), else by position.
std::optional<Font> ArrangeGlyphs(const RawFont& raw, std::string& error) {
  Font font = Font::Blank(raw.height);
  auto copyGlyph = [&](int code, std::uint32_t glyph) {
    const auto height = static_cast<std::size_t>(raw.height);
    std::memcpy(font.Glyph(code).data(), raw.bitmaps + std::size_t{glyph} * height, height);
  };
  if (!raw.hasTable) {
    if (raw.count < 256) {
      error = "fewer than 256 glyphs";
      return std::nullopt;
    }
    for (int code = 0; code < 256; ++code) copyGlyph(code, static_cast<std::uint32_t>(code));
    return font;
  }
  int missing = 0;
  for (int code = 0; code < 256; ++code) {
    const auto found = raw.glyphOf.find(cp437::ToUnicode(static_cast<std::uint8_t>(code)));
    if (found != raw.glyphOf.end()) {
      copyGlyph(code, found->second);
    } else if (code != 0) {
      ++missing;  // 00h is blank on the PC; a font need not list it
    }
  }
  if (missing > 0) {
    error = "lacks " + std::to_string(missing) + " of the code page 437 characters";
    return std::nullopt;
  }
  return font;
}

}  // namespace

std::optional<Font> ParsePsf(std::span<const std::uint8_t> bytes, std::string& error) {
  std::optional<RawFont> raw;
  if (bytes.size() >= 2 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0) {
    raw = ReadPsf1(bytes, error);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0) {
    raw = ReadPsf2(bytes, error);
  } else {
    error = "not a PSF font";
  }
  if (!raw) return std::nullopt;
  return ArrangeGlyphs(*raw, error);
}

std::optional<Font> LoadPsfFile(const std::string& path, std::string& error) {
  const auto bytes = ReadFontBytes(path, error);
  if (!bytes) return std::nullopt;
  auto font = ParsePsf(*bytes, error);
  if (!font) error = path + ": " + error;
  return font;
}

}  // namespace platform
