// dadodezi-render's pictures in the adapter fonts that --font and SAUCE
// records name: a sheet of every code, compared glyph by glyph with the
// fonts-pc file rasterised here by FreeType at its native size, the picture's
// rows as high as the font's cells.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/pc/cp437.h"
#include "tests/tools/pack_writer.h"
#include "tests/tools/png_reader.h"
#include "tests/tools/render_tool_fixture.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

const fs::path kFontsPc = "/usr/share/fonts/pc";
constexpr const char* kNeedsFontsPc = "fonts-pc is not installed (bash scripts/deps.sh)";

// A fonts-pc file: its pixels are 100 font units, so it is drawn at
// `pixelsPerEm`; the cell is `width` x `height` with the baseline `ascent`
// lines down.
struct FontFile {
  const char* file;
  int pixelsPerEm, width, height, ascent;
};
constexpr FontFile kVga8 = {"Px_IBM_VGA8.ttf", 16, 8, 16, 12};
constexpr FontFile kVga9 = {"Px_IBM_VGA9.ttf", 16, 9, 16, 12};
constexpr FontFile kEga8 = {"Px_IBM_EGA8.ttf", 16, 8, 14, 11};
constexpr FontFile kCga = {"Px_IBM_CGA.ttf", 8, 8, 8, 7};

// Each code's cell as rows of '#' and '.', code page 437 order.
using Sheet = std::array<std::vector<std::string>, 256>;

std::optional<Sheet> Rasterise(const FontFile& font) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  const std::string path = (kFontsPc / font.file).string();
  std::optional<Sheet> sheet;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, font.pixelsPerEm) == 0) {
    sheet.emplace();
    for (int code = 0; code < 256; ++code) {
      auto& cell = (*sheet)[code];
      cell.assign(font.height, std::string(font.width, '.'));
      if (FT_Load_Char(face, platform::cp437::ToUnicode(static_cast<std::uint8_t>(code)),
                       FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        sheet.reset();
        break;
      }
      const FT_GlyphSlot slot = face->glyph;
      for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
        for (unsigned column = 0; column < slot->bitmap.width; ++column) {
          const int x = slot->bitmap_left + int(column), y = font.ascent - slot->bitmap_top + int(row);
          const std::uint8_t byte = slot->bitmap.buffer[row * slot->bitmap.pitch + column / 8];
          if (x >= 0 && x < font.width && y >= 0 && y < font.height && (byte & (0x80 >> column % 8))) {
            cell[y][x] = '#';
          }
        }
      }
    }
  }
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return sheet;
}

// The cell of 8 or 9 columns at text column and row of a white-on-black picture.
std::vector<std::string> CellOf(const testing_png::Picture& picture, int width, int height,
                                int column, int row) {
  std::vector<std::string> cell(height, std::string(width, '.'));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (picture.At(column * width + x, row * height + y) == 0xFFFFFFFF) cell[y][x] = '#';
    }
  }
  return cell;
}

// A SAUCE record naming `font` (TInfoS), after the EOF mark.
std::string WithSauce(const std::string& art, const std::string& font) {
  std::string record = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "20270103";
  for (int i = 0; i < 4; ++i) record += static_cast<char>((art.size() >> (8 * i)) & 0xFF);
  record += std::string{1, 1, 80, 0, 25, 0, 0, 0, 0, 0, 0, 0};
  record += (font + std::string(22, '\0')).substr(0, 22);
  return art + '\x1a' + record;
}

// The codes that act in an ANSI file (TAB, LF, FF, CR, Ctrl-Z, ESC) are spaces.
bool Acts(int code) {
  return code == 0x09 || code == 0x0A || code == 0x0C || code == 0x0D || code == 0x1A ||
         code == 0x1B;
}

// Bright white on black, 32 codes a row: 8 rows.
std::string SheetArt() {
  std::string art = "\x1b[1;37m";
  for (int code = 0; code < 256; ++code) {
    art += Acts(code) ? ' ' : static_cast<char>(code);
    if (code % 32 == 31) art += "\r\n";
  }
  return art;
}

class FontPictures : public RenderTool {
 protected:
  void SetUp() override {
    RenderTool::SetUp();
    ::unsetenv("DADODEZI_FONT");
  }
  // The sheet's picture against the font, every code: its 8 rows (the row
  // the cursor rests on after the last line end is none).
  void ExpectSheet(const std::string& arguments, const std::string& sauceFont,
                   const FontFile& font, const std::string& what) {
    const std::optional<Sheet> expected = Rasterise(font);
    ASSERT_TRUE(expected) << kNeedsFontsPc;
    Write("SHEET.ANS", sauceFont.empty() ? SheetArt() : WithSauce(SheetArt(), sauceFont));
    std::string out;
    ASSERT_EQ(Run("--png " + Path("sheet.png") + " " + arguments + " " + Path("SHEET.ANS"), out), 0)
        << what << ": " << Error();
    const auto picture = testing_png::ReadPng(Path("sheet.png"));
    ASSERT_TRUE(picture) << what;
    ASSERT_EQ(picture->width, 80 * font.width) << what;
    ASSERT_EQ(picture->height, 8 * font.height) << what << ": the rows are the font's cells";
    for (int code = 0; code < 256; ++code) {
      if (Acts(code)) continue;
      EXPECT_EQ(CellOf(*picture, font.width, font.height, code % 32, code / 32), (*expected)[code])
          << what << ": code " << std::hex << code;
    }
  }
};

TEST_F(FontPictures, EveryCodeInEachFontByNameAndBySauce) {
  const struct {
    std::string arguments, sauceFont;
    FontFile font;
  } cases[] = {
      {"", "", kVga8},
      {"--font 'IBM VGA'", "", kVga8},
      {"", "IBM VGA", kVga8},
      {"", "IBM EGA", kEga8},
      {"--font 'IBM EGA'", "", kEga8},
      {"", "IBM VGA50", kCga},
      {"--font 'IBM EGA43'", "", kCga},
      {"", "ibm ega43 437", kCga},                  // case, and the code page it is in
      {"", "Amiga Topaz 1", kVga8},                 // a font we don't have
      {"", "IBM EGA 850", kVga8},                   // nor another code page
      {"--font 'IBM VGA'", "IBM EGA43", kVga8},     // --font over the record
      {"--nine-dot", "", kVga9},                    // the 9-dot alternates, all nine columns
      {"--nine-dot --font 'IBM VGA'", "", kVga9},
  };
  for (const auto& c : cases) {
    ExpectSheet(c.arguments, c.sauceFont, c.font, "[" + c.arguments + "] SAUCE " + c.sauceFont);
  }
}

// Every code in each of fonts-pc's ROM fonts, the glyphs a picture draws with.
TEST(PcFontSheets, TheLoadedFontsAreTheRasterisedFiles) {
  const struct {
    platform::PcFont which;
    FontFile eightDot;
    std::optional<FontFile> nineDot;
  } cases[] = {{platform::PcFont::Vga, kVga8, kVga9},
               {platform::PcFont::Ega, kEga8, std::nullopt},
               {platform::PcFont::Cga, kCga, std::nullopt}};
  for (const auto& c : cases) {
    std::string error;
    const auto font = platform::FindPcFont(c.which, platform::SystemFontPlaces(), error);
    ASSERT_TRUE(font) << kNeedsFontsPc << ": " << error;
    for (const auto& file : {std::optional(c.eightDot), c.nineDot}) {
      if (!file) continue;
      const auto expected = Rasterise(*file);
      ASSERT_TRUE(expected) << file->file;
      ASSERT_EQ(font->height, file->height);
      for (int code = 0; code < 256; ++code) {
        const auto lines = font->Glyph(code, file->width == 9);
        for (int y = 0; y < file->height; ++y) {
          std::string drawn;
          for (int x = 0; x < 8; ++x) drawn += lines[y] & (0x80 >> x) ? '#' : '.';
          EXPECT_EQ(drawn, (*expected)[code][y].substr(0, 8))
              << file->file << " code " << std::hex << code << std::dec << " line " << y;
        }
      }
    }
  }
}

// DADODEZI_FONT stands for every font the records name; --font is over it.
TEST_F(FontPictures, TheUsersFontOverTheRecordsAndFontOverIt) {
  std::string psf = {0x36, 0x04, 0x00, 0x0A};  // PSF1, 10 lines a glyph
  for (int glyph = 0; glyph < 256; ++glyph) psf += std::string(10, glyph == 'X' ? '\xFF' : '\0');
  Write("ten.psf", psf);
  ASSERT_EQ(::setenv("DADODEZI_FONT", Path("ten.psf").c_str(), 1), 0);
  Write("X.ANS", WithSauce("\x1b[1;37mX\r\n", "IBM EGA"));
  std::string out;
  ASSERT_EQ(Run("--png " + Path("x.png") + " " + Path("X.ANS"), out), 0) << Error();
  auto picture = testing_png::ReadPng(Path("x.png"));
  ASSERT_TRUE(picture);
  // One line: it and the empty second line the loader always feeds.
  EXPECT_EQ(picture->height, 2 * 10) << "rows of 10 lines";
  EXPECT_EQ(CellOf(*picture, 8, 10, 0, 0), std::vector<std::string>(10, "########"));

  ASSERT_EQ(Run("--png " + Path("x.png") + " --font 'IBM VGA50' " + Path("X.ANS"), out), 0)
      << Error();
  picture = testing_png::ReadPng(Path("x.png"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->height, 2 * 8);
  ::unsetenv("DADODEZI_FONT");
}

// --each draws every file, and every member of a pack, in the font its own
// record names; --font draws them all in its own.
TEST_F(FontPictures, EachFileInItsOwnFont) {
  const std::map<std::string, int> heights = {{"IBM EGA", 14}, {"IBM VGA50", 8}, {"", 16}};
  fs::create_directories(Path("art"));
  Members members;
  for (const auto& [font, height] : heights) {
    const std::string name = std::to_string(height) + ".ANS";
    const std::string art = font.empty() ? std::string("row\r\n") : WithSauce("row\r\n", font);
    Write("art/" + name, art);
    members.push_back({name, art});
  }
  WriteZip(Path("ART.ZIP"), members);
  const auto heightOf = [&](const std::string& picture) {
    const auto read = testing_png::ReadPng(Path(picture));
    return read ? read->height : -1;
  };
  std::string out;
  ASSERT_EQ(Run("--each " + Path("out") + " " + Path("art") + " " + Path("ART.ZIP"), out), 0)
      << Error();
  ASSERT_EQ(Run("--each " + Path("all") + " --font 'IBM EGA' " + Path("art"), out), 0) << Error();
  for (const auto& [font, height] : heights) {
    const std::string name = std::to_string(height) + ".ANS.png";
    EXPECT_EQ(heightOf("out/art/" + name), 2 * height) << font;
    EXPECT_EQ(heightOf("out/ART/" + name), 2 * height) << font << " in a pack";
    EXPECT_EQ(heightOf("all/art/" + name), 2 * 14) << font << " with --font";
  }
}

TEST_F(FontPictures, FontNamesItDoesNotHaveOrWhereNoPictureIs) {
  Write("A.ANS", "A\r\n");
  const struct {
    std::string arguments;
    const char* says;
  } cases[] = {
      {"--png " + Path("a.png") + " --font 'Amiga Topaz 1'",
       "no font named \"Amiga Topaz 1\" (there are IBM VGA, IBM VGA50, IBM EGA, IBM EGA43)"},
      {"--png " + Path("a.png") + " --font ''", "--font needs a font name"},
      {"--font 'IBM VGA'", "--font goes with --png or --each"},
      {"--each " + Path("out") + " --bin --font 'IBM VGA'", "--font goes with --png or --each"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.arguments + " " + Path("A.ANS"), out), 2) << c.arguments;
    EXPECT_NE(Error().find(c.says), std::string::npos) << c.arguments << ": " << Error();
  }
}

}  // namespace
}  // namespace tools
