/*
 * Turns the glyph and colour rows below into coded bytes while compiling. BuildPicture pairs each
 * glyph, through GlyphCode, with its colour letter, through ColourAttribute, and gathers every
 * mismatch in one valid flag for the static_assert. The rows it yields feed both the encoder and
 * FileScreenPicture, so the two share one source.
 */
#include "viewer/file_screen_image.h"

#include <array>
#include <string_view>

namespace viewer {

namespace {

struct PictureSource {
  std::string_view glyphs;   // UTF-8, one glyph per cell; a row ends where its glyphs end
  std::string_view colours;  // one letter per cell, see ColourAttribute
};

// clang-format off
constexpr std::array<PictureSource, 14> kSource = {{
    // Row 1
    {R"(DAdODezi Version 0.5ß          ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒)",
     R"(WLBBWLBB.WLBBBBB.CCCC..........MMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 2
    {R"(Coded by Did <RIrI>       ▒▒▒▒▒▒▒▒▓▓▓▓▓▓▓▓▓▓▓▓▓▓▒▒▒▒▒▒▒▒▒▒)",
     R"(WLBBB.WL.WWW.WLBBBB.......MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 3
    {R"(                    ░▒▒▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▒▒░)",
     R"(....................MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 4
    {R"(         ░▒▒▒▒▒▒▒▒▒▒▒▒▓▓██████████████████████████████████▓▓▒▒▒▒▒▒▒▒▒▒▒▒░)",
     R"(.........MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 5
    {R"(     ▄▄▄▒▒▒▓▓▓▓▓▓▓▓▓▓▓██████████████████████████████████████▓▓▓▓▓▓▓▓▓▓▓▒▒▒▄▄▄)",
     R"(.....YyyMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMyyY)"},
    // Row 6
    {R"(     ▀▀▀██████▄▄▄████████████████████████████████████████████████▄▄▄██████▀▀▀)",
     R"(.....YyyYYYYYYyyyMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMyyyYYYYYYyyY)"},
    // Row 7
    {R"(       ░▒▒▓▀▀▀██████▄▄▄████████████████████████████████████▄▄▄██████▀▀▀▓▒▒░)",
     R"(.......MMMMyyyYYYYYYyyyMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMyyyYYYYYYyyyMMMM)"},
    // Row 8
    {R"(       ░▒▒▓██████▀▀▀███████▄▄▄██████████████████████▄▄▄███████▀▀▀██████▓▒▒░)",
     R"(.......MMMMMMMMMMyyyYYYYYYYyyyMMMMMMMMMMMMMMMMMMMMMMyyyYYYYYYYyyyMMMMMMMMMM)"},
    // Row 9
    {R"(      ░▒▒▓▓ ███████████████▀▀▀▀████████████████████▀▀▀▀███████████████ ▓▓▒▒░)",
     R"(......MMMMMmMMMMMMMMMMMMMMMyyyyMMMMMMMMMMMMMMMMMMMMyyyyMMMMMMMMMMMMMMMmMMMMM)"},
    // Row 10
    {R"(     ░▒▒▓▓██████████████▓███████████████████████████████████████████████▓▓▒▒░)",
     R"(.....MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 11
    {R"(      ░▒▒▒▓▓██████████████████████████████████████████████████████████▓▓▒▒▒░)",
     R"(......MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 12
    {R"(        ░▒▒▒▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▒▒▒░)",
     R"(........MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 13
    {R"(          ░▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒░)",
     R"(..........MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM)"},
    // Row 14
    {R"(══════════════════════════════════════════════════Press═Enter═to═choose═a═file═)",
     R"(RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRrrrrrRrrrrrRrrRrrrrrrRrRrrrrR)"},
}};
// clang-format on

struct SourceCell {
  std::uint8_t attribute = 0;
  bool anyForeground = false;
  // Cleared for an unknown letter, so a slip in the colour rows stops the build instead of drawing
  // a wrong cell.
  bool valid = true;
};

constexpr SourceCell ColourAttribute(char letter) {
  switch (letter) {
    // The encoder may keep the current foreground here: after blue 01h this blank resolves to 01h
    // too and costs no colour code.
    case '.': return {0x00, true};  // blank on black
    case 'W': return {0x0F};        // white
    case 'L': return {0x09};        // light blue
    case 'B': return {0x01};        // blue
    case 'C': return {0x0B};        // light cyan
    case 'M': return {0x05};        // magenta on black
    case 'm': return {0x55};        // magenta on magenta
    case 'Y': return {0x0E};        // yellow on black
    case 'y': return {0x5E};        // yellow on magenta
    case 'R': return {0x0C};        // light red
    case 'r': return {0x04};        // red
    default: return {0, false, false};
  }
}

// The few glyphs the picture uses, from UTF-8 to code page 437; 0 for any other.
constexpr std::uint8_t GlyphCode(std::string_view glyphs, std::size_t& at) {
  // The cast matters where char is signed: E2h would otherwise compare as a negative number and
  // match none of the lead byte tests.
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(glyphs[i]); };
  std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    ++at;
    // Control characters and 7Fh give 0, which the caller takes as a failure.
    return lead >= 0x20 && lead < 0x7F ? lead : 0;
  }
  if (lead == 0xC3 && at + 1 < glyphs.size() && byte(at + 1) == 0x9F) {
    at += 2;
    return 0xE1;  // ß
  }
  // Leaves the position where it is. The caller's loop still ends, because it also stops at 80
  // cells, and the 0 marks the picture invalid.
  if (lead != 0xE2 || at + 2 >= glyphs.size()) return 0;
  // Joins 4, 6 and 6 payload bits of a three-byte sequence: E2h 96h 91h gives 2000h + 580h + 11h =
  // 2591h, the light shade that becomes B0h.
  char32_t code = ((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
  at += 3;
  switch (code) {
    case U'░': return 0xB0;
    case U'▒': return 0xB1;
    case U'▓': return 0xB2;
    case U'█': return 0xDB;
    case U'▀': return 0xDF;
    case U'▄': return 0xDC;
    case U'═': return 0xCD;
    default: return 0;
  }
}

// Carries the validity flag beside the rows, so a bad source can be reported by one static_assert
// after the whole picture is built.
struct BuiltPicture {
  std::array<PictureRow, 14> rows{};
  bool valid = true;
};

constexpr BuiltPicture BuildPicture() {
  BuiltPicture picture;
  for (std::size_t r = 0; r < kSource.size(); ++r) {
    const PictureSource& source = kSource[r];
    PictureRow& row = picture.rows[r];
    std::size_t at = 0;
    std::size_t cell = 0;
    // Two counters run here because they differ: the position moves by one to three bytes a glyph,
    // the cell by one, and colour letters are indexed by cell.
    for (; at < source.glyphs.size() && cell < row.cells.size(); ++cell) {
      std::uint8_t character = GlyphCode(source.glyphs, at);
      SourceCell colour =
          cell < source.colours.size() ? ColourAttribute(source.colours[cell]) : SourceCell{};
      // The size test also covers a row with fewer letters than glyphs, where the default colour
      // above only avoids reading past the string.
      if (character == 0 || !colour.valid || cell >= source.colours.size()) picture.valid = false;
      row.cells[cell] = {character, colour.attribute, colour.anyForeground};
    }
    // Catches the other two mismatches: glyphs left over after 80 cells, and more colour letters
    // than glyphs.
    if (at != source.glyphs.size() || cell != source.colours.size()) picture.valid = false;
    // Fits a byte, since the loop stops at 80.
    row.width = static_cast<std::uint8_t>(cell);
  }
  return picture;
}

constexpr BuiltPicture kPicture = BuildPicture();
static_assert(kPicture.valid, "every glyph known, one colour letter per glyph, at most 80 cells");

// The encoder runs twice over the same rows, first only counting, because the array type below
// needs its length before any byte is stored.
constexpr std::size_t kLength = CrunchedLength(kPicture.rows);
constexpr std::array<std::uint8_t, kLength> kImage = Crunch<kLength>(kPicture.rows);

}  // namespace

// Points into kImage, which has static storage, so the pointer holds for the whole run and nobody
// frees it.
const std::uint8_t* const FileScreenImage = kImage.data();
// The cast loses nothing: even at 6 bytes a cell, 14 rows of 80 cells with their new-line codes
// come to 6734.
const std::uint16_t FileScreenImageLength = static_cast<std::uint16_t>(kLength);

std::vector<PictureRow> FileScreenPicture() {
  return {kPicture.rows.begin(), kPicture.rows.end()};
}

}  // namespace viewer
