#include "platform/frame/font_psf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Glyph i's rows all hold `mark(i)`, so a glyph's origin shows in any row.
std::uint8_t Mark(int glyph) {
  return static_cast<std::uint8_t>(glyph * 7 + 3);
}

void AppendGlyphs(Bytes& out, int count, int height = 16) {
  for (int glyph = 0; glyph < count; ++glyph) {
    out.insert(out.end(), static_cast<std::size_t>(height), Mark(glyph));
  }
}

void AppendLe32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Glyph i of the fixtures stands for code page 437 code 255 - i, so only a
// loader that follows the table puts them right.
std::uint8_t CodeOfGlyph(int glyph) {
  return static_cast<std::uint8_t>(255 - glyph);
}

Bytes Psf1(bool withTable, std::uint8_t height = 16, int glyphs = 256) {
  Bytes out = {0x36, 0x04, static_cast<std::uint8_t>(withTable ? 0x02 : 0x00), height};
  AppendGlyphs(out, glyphs, height);
  if (withTable) {
    for (int glyph = 0; glyph < glyphs; ++glyph) {
      const char32_t u = cp437::ToUnicode(CodeOfGlyph(glyph));
      out.push_back(static_cast<std::uint8_t>(u));
      out.push_back(static_cast<std::uint8_t>(u >> 8));
      // A combining sequence that names 'A' must not claim the glyph for 'A'.
      for (int value : {0xFFFE, 0x0041, 0x0301}) {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
      }
      out.push_back(0xFF);
      out.push_back(0xFF);
    }
  }
  return out;
}

Bytes Psf2(bool withTable, std::uint32_t width = 8, std::uint32_t height = 16) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  AppendLe32(out, 0);                    // version
  AppendLe32(out, 32);                   // header size
  AppendLe32(out, withTable ? 1u : 0u);  // flags
  AppendLe32(out, 256);                  // glyphs
  AppendLe32(out, height * ((width + 7) / 8));
  AppendLe32(out, height);
  AppendLe32(out, width);
  AppendGlyphs(out, 256, static_cast<int>(height * ((width + 7) / 8)));
  if (withTable) {
    for (int glyph = 0; glyph < 256; ++glyph) {
      std::string utf8;
      cp437::AppendGlyphUtf8(utf8, CodeOfGlyph(glyph));
      out.insert(out.end(), utf8.begin(), utf8.end());
      out.push_back(0xFE);
      out.push_back('A');
      out.push_back(0xFF);
    }
  }
  return out;
}

void ExpectTableOrder(const Font& font) {
  for (int glyph = 0; glyph < 256; ++glyph) {
    const std::uint8_t code = CodeOfGlyph(glyph);
    // 00h and 20h both look like a blank; the first glyph listing U+0020 wins.
    if (code == 0x00) continue;
    EXPECT_EQ(font.Glyph(code)[5], Mark(glyph)) << "code " << int(code);
  }
}

TEST(FontPsf, WithoutATableGlyphsAreInCodeOrder) {
  for (const Bytes& bytes : {Psf1(false), Psf2(false)}) {
    std::string error;
    const auto font = ParsePsf(bytes, error);
    ASSERT_TRUE(font) << error;
    for (int code = 0; code < 256; ++code) EXPECT_EQ(font->Glyph(code)[0], Mark(code));
  }
}

// The EGA's 8 x 14, the CGA's 8 x 8, a 32-line font: the glyphs keep their height.
TEST(FontPsf, GlyphsOfAnyHeightUpTo32Lines) {
  for (const int height : {1, 8, 14, 19, 32}) {
    for (const Bytes& bytes : {Psf1(true, static_cast<std::uint8_t>(height)),
                               Psf2(true, 8, static_cast<std::uint32_t>(height))}) {
      std::string error;
      const auto font = ParsePsf(bytes, error);
      ASSERT_TRUE(font) << height << ": " << error;
      EXPECT_EQ(font->height, height);
      EXPECT_EQ(font->bits.size(), std::size_t(256 * height));
      for (int glyph = 0; glyph < 256; ++glyph) {
        if (CodeOfGlyph(glyph) == 0) continue;
        EXPECT_EQ(font->Glyph(CodeOfGlyph(glyph))[std::size_t(height - 1)], Mark(glyph));
      }
    }
  }
}

TEST(FontPsf, TheUnicodeTablePlacesGlyphsAndSkipsSequences) {
  for (const Bytes& bytes : {Psf1(true), Psf2(true)}) {
    std::string error;
    const auto font = ParsePsf(bytes, error);
    ASSERT_TRUE(font) << error;
    ExpectTableOrder(*font);
  }
}

TEST(FontPsf, RejectsFontsThatCannotShowTheScreen) {
  Bytes missingCharacter = Psf1(true);
  // Glyph 0 stands for FFh (U+00A0): make its entry name U+FFFD instead.
  missingCharacter[4 + 256 * 16] = 0xFD;
  missingCharacter[4 + 256 * 16 + 1] = 0xFF;
  Bytes psf2HeaderPastEnd = Psf2(false);
  psf2HeaderPastEnd[8] = 0xFF;
  psf2HeaderPastEnd[9] = 0xFF;
  Bytes psf2HugeCount = Psf2(false);
  psf2HugeCount[19] = 0x7F;
  Bytes cutShort = Psf1(false);
  cutShort.resize(4 + 100 * 16);
  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"not a font", {'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {"empty", {}, "not a PSF font"},
      {"PSF1 header only", {0x36, 0x04}, "cut short"},
      {"no lines", Psf1(false, 0), "not 1 to 32 lines high"},
      {"33 lines", Psf1(false, 33), "not 1 to 32 lines high"},
      {"PSF2 9 x 16 glyphs", Psf2(false, 9, 16), "not 8 pixels wide"},
      {"glyphs cut short", cutShort, "cut short"},
      {"table lacks a character", missingCharacter, "lacks 1 of"},
      {"PSF2 header size past the end", psf2HeaderPastEnd, "damaged"},
      {"PSF2 glyph count absurd", psf2HugeCount, "damaged"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePsf(c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("font_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const Bytes& bytes, bool gzipped) {
    const std::string path = (dir_ / name).string();
    gzFile file = gzopen(path.c_str(), gzipped ? "wb9" : "wbT");
    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(FontFiles, ReadsPlainAndGzippedFiles) {
  for (bool gzipped : {false, true}) {
    std::string error;
    const auto font = LoadPsfFile(Write("font.psf", Psf2(true), gzipped), error);
    ASSERT_TRUE(font) << error;
    ExpectTableOrder(*font);
  }
}

// A FIFO (nobody writing), a directory or a device is refused at once.
TEST_F(FontFiles, OnlyRegularFilesAreRead) {
  const std::string fifo = (dir_ / "font.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir_.string(), std::string("/dev/zero")}) {
    std::string error;
    EXPECT_FALSE(LoadPsfFile(path, error)) << path;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace platform
