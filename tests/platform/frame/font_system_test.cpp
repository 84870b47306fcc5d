// Finding the fonts: fonts-pc's ROM fonts first, console-data's 8 x 16 where
// fonts-pc is missing, DADODEZI_FONT over both; each search in a temporary
// font directory laid out as a system may have it.
#include "platform/frame/font_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/frame/font_bytes.h"
#include "platform/frame/font_file.h"
#include "platform/frame/font_truetype.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const fs::path kFontsPc = "/usr/share/fonts/pc";
constexpr const char* kNeedsFontsPc = "fonts-pc is not installed (bash scripts/deps.sh)";

// A PSF1 font without a table, every line of glyph i holding i ^ 0x5A.
std::vector<std::uint8_t> MarkedPsf(int height) {
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < 256; ++glyph) {
    bytes.insert(bytes.end(), std::size_t(height), static_cast<std::uint8_t>(glyph ^ 0x5A));
  }
  return bytes;
}

class FontSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("font_search_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "pc");
    places_.pcFontDirectories = {(dir_ / "missing").string(), (dir_ / "pc").string()};
    places_.consoleFonts = {(dir_ / "none.psf").string(), Write("console.psf", MarkedPsf(16))};
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
  // Copies fonts-pc's files into the temporary font directory.
  bool CopyFontsPc(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::error_code failed;
      fs::copy_file(kFontsPc / name, dir_ / "pc" / name, failed);
      if (failed) return false;
    }
    return true;
  }

  fs::path dir_;
  FontPlaces places_;
};

TEST_F(FontSearch, FontsPcFirstThenTheConsoleFont) {
  if (!CopyFontsPc({"Px_IBM_VGA8.ttf", "Px_IBM_VGA9.ttf"})) GTEST_FAIL() << kNeedsFontsPc;
  std::string error;
  const auto vga = FindFont(nullptr, places_, error);
  ASSERT_TRUE(vga) << error;
  const auto rasterised = LoadPixelTrueType((dir_ / "pc/Px_IBM_VGA8.ttf").string(), error);
  ASSERT_TRUE(rasterised) << error;
  EXPECT_EQ(vga->bits, rasterised->font.bits);
  EXPECT_FALSE(vga->nineDotBits.empty()) << "the 9-dot alternates come along";
  const auto eightDot = FindFont(nullptr, places_, error, platform::NineDot::kNotWanted);
  ASSERT_TRUE(eightDot) << error;
  EXPECT_EQ(eightDot->bits, vga->bits);
  EXPECT_TRUE(eightDot->nineDotBits.empty()) << "not drawn for a picture of 8-dot cells";

  fs::remove(dir_ / "pc/Px_IBM_VGA9.ttf");
  const auto without = FindFont(nullptr, places_, error);
  ASSERT_TRUE(without) << error;
  EXPECT_EQ(without->bits, vga->bits);
  EXPECT_TRUE(without->nineDotBits.empty()) << "9-dot cells then show the 8-dot glyphs";

  fs::remove(dir_ / "pc/Px_IBM_VGA8.ttf");
  const auto console = FindFont(nullptr, places_, error);
  ASSERT_TRUE(console) << error;
  EXPECT_EQ(console->Glyph('M')[3], 'M' ^ 0x5A) << "console-data's font where fonts-pc is missing";
}

TEST_F(FontSearch, NothingUsableNamesBothPackagesAndEveryReason) {
  Write("pc/Px_IBM_VGA8.ttf", {0x00, 0x01, 0x00, 0x00, 0x42});
  places_.consoleFonts = {(dir_ / "none.psf").string(), Write("tall.psf", MarkedPsf(14))};
  std::string error;
  EXPECT_FALSE(FindFont(nullptr, places_, error));
  for (const char* says :
       {"fonts-pc", "console-data", "DADODEZI_FONT", "Px_IBM_VGA8.ttf: not a TrueType font",
        "none.psf: cannot open", "tall.psf: not 16 lines high"}) {
    EXPECT_NE(error.find(says), std::string::npos) << says << " in: " << error;
  }
}

TEST_F(FontSearch, TheChosenFontWinsOutrightOfAnyHeightAndKind) {
  std::string error;
  const std::string tall = Write("ega.psf", MarkedPsf(14));
  const auto chosen = FindFont(tall.c_str(), places_, error);
  ASSERT_TRUE(chosen) << error;
  EXPECT_EQ(chosen->height, 14);

  if (fs::exists(kFontsPc / "Px_IBM_EGA8.ttf")) {
    const auto truetype = FindFont((kFontsPc / "Px_IBM_EGA8.ttf").c_str(), places_, error);
    ASSERT_TRUE(truetype) << error;
    EXPECT_EQ(truetype->height, 14) << "a TrueType pixel font, drawn at its own size";
  }

  const std::string broken = Write("broken.psf", {1, 2, 3});
  EXPECT_FALSE(FindFont(broken.c_str(), places_, error)) << "never silently replaced";
  EXPECT_NE(error.find("DADODEZI_FONT: " + broken), std::string::npos) << error;
}

// The viewer's screen is 25 rows of 16 lines: its font must be 16 lines high.
TEST_F(FontSearch, TheViewersFontIsSixteenLinesHigh) {
  const std::string tall = Write("ega.psf", MarkedPsf(14));
  ASSERT_EQ(::setenv("DADODEZI_FONT", tall.c_str(), 1), 0);
  std::string error;
  EXPECT_FALSE(LoadSystemFont(error));
  EXPECT_NE(error.find("the screen needs 16"), std::string::npos) << error;
  ASSERT_EQ(::setenv("DADODEZI_FONT", Write("vga.psf", MarkedPsf(16)).c_str(), 1), 0);
  const auto chosen = LoadSystemFont(error);
  ASSERT_TRUE(chosen) << error;
  EXPECT_EQ(chosen->Glyph('A')[0], 'A' ^ 0x5A);
  ::unsetenv("DADODEZI_FONT");
}

// fonts-pc as installed: the adapters' cells and the glyphs every font shares.
TEST(PcFonts, TheRomFontsOfEachAdapter) {
  const struct {
    PcFont font;
    int height;
    bool alternates;
  } cases[] = {{PcFont::Vga, 16, true}, {PcFont::Ega, 14, false}, {PcFont::Cga, 8, false}};
  const FontPlaces places = SystemFontPlaces();
  for (const auto& c : cases) {
    std::string error;
    const auto font = FindPcFont(c.font, places, error);
    ASSERT_TRUE(font) << kNeedsFontsPc << ": " << error;
    EXPECT_EQ(font->height, c.height);
    EXPECT_EQ(font->count, 256);
    EXPECT_TRUE(std::ranges::all_of(font->Glyph(0xDB), [](auto line) { return line == 0xFF; }))
        << "DBh is the full block";
    EXPECT_TRUE(std::ranges::all_of(font->Glyph(0x20), [](auto line) { return line == 0; }));
    EXPECT_TRUE(std::ranges::all_of(font->Glyph(0x00), [](auto line) { return line == 0; }));
    EXPECT_FALSE(std::ranges::equal(font->Glyph('A'), font->Glyph('B')));
    // EGA9 alternates come only with fonts-pc-extra.
    if (c.font != PcFont::Ega) {
      EXPECT_EQ(!font->nineDotBits.empty(), c.alternates) << c.height;
    }
  }
}

// The squares of fonts-pc's outlines drawn without FreeType: the same glyphs,
// bit for bit, in every font of the package (9-dot cells, 8- to 16-line ones,
// the doubled-height ones).
TEST(PcFonts, SquaresDrawnAsFreeTypeDrawsThem) {
  if (!fs::is_directory(kFontsPc)) GTEST_FAIL() << kNeedsFontsPc;
  int drawn = 0;
  for (const auto& entry : fs::directory_iterator(kFontsPc)) {
    std::string error;
    const auto bytes = ReadFontBytes(entry.path().string(), error);
    ASSERT_TRUE(bytes) << error;
    std::string freeTypeError, squaresError;
    const auto freeType = ParsePixelTrueType(*bytes, freeTypeError, GlyphDrawing::kFreeType);
    // The reader alone: every font FreeType reads is read without it.
    const auto squares = ParsePixelTrueType(*bytes, squaresError, GlyphDrawing::kSquaresOnly);
    ASSERT_EQ(bool(freeType), bool(squares)) << entry.path() << ": " << freeTypeError << squaresError;
    if (!freeType) continue;
    EXPECT_EQ(squares->width, freeType->width) << entry.path();
    EXPECT_EQ(squares->font, freeType->font) << entry.path();
    ++drawn;
  }
  EXPECT_GE(drawn, 3) << "VGA8, VGA9 and CGA at least";
}

// A font cut short or with bytes overwritten: read within its bounds, and
// whatever is drawn is what FreeType draws of the same bytes.
TEST(PcFonts, DamagedFontsReadWithinBounds) {
  std::string error;
  const auto whole = ReadFontBytes((kFontsPc / "Px_IBM_VGA8.ttf").string(), error);
  if (!whole) GTEST_FAIL() << kNeedsFontsPc;
  std::vector<std::vector<std::uint8_t>> damaged;
  for (const std::size_t length : {std::size_t{0}, std::size_t{11}, std::size_t{200}, whole->size() / 2,
                                   whole->size() - 1}) {
    damaged.emplace_back(whole->begin(), whole->begin() + static_cast<long>(length));
  }
  for (std::size_t at = 4; at < whole->size(); at += whole->size() / 37) {
    damaged.push_back(*whole);
    damaged.back()[at] ^= 0xA5;
  }
  for (const auto& bytes : damaged) {
    std::string squaresError, freeTypeError;
    const auto squares = ParsePixelTrueType(bytes, squaresError);
    const auto freeType = ParsePixelTrueType(bytes, freeTypeError, GlyphDrawing::kFreeType);
    if (squares && freeType) {
      EXPECT_EQ(squares->font, freeType->font) << bytes.size();
    }
  }
}

TEST(PcFonts, TrueTypeFilesThatAreNoPixelFontsAreRefused) {
  std::string error;
  const std::vector<std::uint8_t> noFont = {0x00, 0x01, 0x00, 0x00, 1, 2, 3, 4};
  EXPECT_TRUE(LooksLikeTrueType(noFont));
  EXPECT_FALSE(ParsePixelTrueType(noFont, error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  EXPECT_FALSE(LooksLikeTrueType(MarkedPsf(16)));

  // An outline font made for any size (fontconfig brings DejaVu along).
  const std::string outline = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!fs::exists(outline)) return;
  EXPECT_FALSE(LoadPixelTrueType(outline, error));
  EXPECT_NE(error.find("not a pixel font"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
