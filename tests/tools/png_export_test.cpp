// dadodezi-render --png: the canvas as the window's frame builder draws it,
// and side by side with Debian's ansilove on the project's sample art.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/png_reader.h"

namespace {

namespace fs = std::filesystem;
using testing_png::Picture;
using testing_png::ReadPng;

const std::string kRender = std::string(BINARY_DIR) + "/tools/dadodezi-render";
const std::string kAnsilove = "/usr/bin/ansilove";

constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFAA0000, kYellow = 0xFFFFFF55,
                        kCyan = 0xFF00AAAA, kGrey = 0xFFAAAAAA;

class PngExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("png_export_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs a command; gives its exit code and what it said on standard error.
  int Run(const std::string& command, std::string* said = nullptr) {
    const std::string errors = Path("stderr.txt");
    const int status = std::system((command + " 2>" + errors).c_str());
    if (said != nullptr) {
      std::ifstream in(errors);
      said->assign(std::istreambuf_iterator<char>(in), {});
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Picture Render(const std::string& file, bool nineDot = false, const std::string& more = "") {
    const std::string out = Path(fs::path(file).filename().string() + ".png");
    EXPECT_EQ(Run(kRender + " --png " + out + (nineDot ? " --nine-dot " : " ") + more + " " + file),
              0);
    return ReadPng(out).value_or(Picture{});
  }

  fs::path dir_;
};

// The two colours of a cell and whether every pixel is one of them.
std::set<std::uint32_t> CellColours(const Picture& picture, int column, int row, int lines = 16) {
  const int width = picture.width / 80;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < width; ++x) {
      colours.insert(picture.At(column * width + x, row * lines + y));
    }
  }
  return colours;
}

TEST_F(PngExport, DrawsTheCanvasRowsAsTheVgaShowsThem) {
  // Row 1: bold yellow on blue blocks, a blinking red block, a box line, a
  // letter; row 2 a line; the cursor resting on row 3 adds no row.
  const std::string file = Write(
      "ROWS.ANS", "\x1b[1;33;44m\xdb\xdb\x1b[0;5;31m\xdb\x1b[0;36m\xc4X\r\n\x1b[0mline two\r\n");
  const Picture eight = Render(file);
  ASSERT_EQ(eight.width, 640);
  ASSERT_EQ(eight.height, 2 * 16);
  EXPECT_EQ(CellColours(eight, 0, 0), std::set<std::uint32_t>{kYellow});
  EXPECT_EQ(eight.At(8, 5), kYellow) << "8-dot blocks join";
  EXPECT_EQ(CellColours(eight, 2, 0), std::set<std::uint32_t>{kRed}) << "blink: visible phase";

  const Picture nine = Render(file, true);
  ASSERT_EQ(nine.width, 720);
  ASSERT_EQ(nine.height, 2 * 16);
  EXPECT_EQ(CellColours(nine, 0, 0), std::set<std::uint32_t>{kYellow}) << "C0h-DFh: 9th copies 8th";
  const int line = [&] {
    for (int y = 0; y < 16; ++y) {
      if (nine.At(3 * 9 + 4, y) == kCyan) return y;
    }
    return -1;
  }();
  ASSERT_GE(line, 0);
  EXPECT_EQ(nine.At(3 * 9 + 8, line), kCyan) << "the box line runs through the ninth column";
  EXPECT_EQ(CellColours(nine, 4, 0).count(kCyan), 1u);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(nine.At(4 * 9 + 8, y), kBlack) << "letters: blank 9th";
  EXPECT_EQ(CellColours(nine, 0, 1).count(kGrey), 1u);
}

TEST_F(PngExport, ThePictureHasEveryRowTheFileReachesPast200) {
  std::string tall;
  for (int line = 1; line <= 350; ++line) tall += "line " + std::to_string(line) + "\r\n";
  const Picture picture = Render(Write("TALL.ANS", tall));
  EXPECT_EQ(picture.height, 350 * 16);
  EXPECT_EQ(CellColours(picture, 0, 349).count(kGrey), 1u) << "row 350 is drawn";
  // Line ends without text are rows too: the cursor passed them.
  const Picture gap = Render(Write("GAP.ANS", "top\r\n" + std::string(299, '\r') + "\nend\r\n"));
  EXPECT_EQ(gap.height, 301 * 16);
  // An empty file still feeds two line ends: two blank rows.
  const Picture empty = Render(Write("EMPTY.ANS", ""));
  EXPECT_EQ(empty.height, 2 * 16);
  EXPECT_EQ(CellColours(empty, 79, 1), std::set<std::uint32_t>{kBlack});
}

TEST_F(PngExport, ReportsWhatItCannotDo) {
  const std::string file = Write("A.ANS", "A\r\n");
  const struct {
    std::string arguments;
    const char* says;
  } cases[] = {
      {file + " --png", "--png needs an output file"},
      {"--nine-dot " + file, "--nine-dot goes with --png"},
      {"--png " + Path("no/such/dir/out.png") + " " + file, "out.png"},
  };
  for (const auto& c : cases) {
    std::string said;
    EXPECT_EQ(Run(kRender + " " + c.arguments, &said), 2) << c.arguments;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.arguments << ": " << said;
  }
}

// Cell by cell against ansilove. The fonts differ on purpose: ansilove's
// built-in font is not the VGA ROM's that we draw with (33 glyphs apart), and
// its 9-dot cells show the 8-dot glyphs where a VGA shows its 9-dot
// alternates. So the glyphs whose shapes differ are found first from a sheet
// of all codes; those cells are compared by colours and position only, every
// other cell pixel for pixel. Other differences are the viewer's own rules,
// listed per file.
TEST_F(PngExport, AgreesWithAnsiloveOnTheSampleArtButForTheViewersRules) {
  if (!fs::exists(kAnsilove)) GTEST_SKIP() << "ansilove is not installed";
  auto ansilove = [&](const std::string& file, bool nineDot) {
    const std::string out = Path(fs::path(file).filename().string() + ".ansilove.png");
    EXPECT_EQ(Run(kAnsilove + " -q" + (nineDot ? " -b 9" : "") + " -o " + out + " " + file), 0);
    return ReadPng(out).value_or(Picture{});
  };
  auto cells = [&](const std::string& file) {
    const std::string out = Path("cells.bin");
    EXPECT_EQ(Run(kRender + " --bin " + file + " >" + out), 0);
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  for (bool nineDot : {false, true}) {
    // Codes that act in either renderer (TAB, LF, FF, CR, Ctrl-Z, ESC) are
    // left out of the sheet.
    const std::set<int> acting = {0x09, 0x0A, 0x0C, 0x0D, 0x1A, 0x1B};
    std::string sheet;
    for (int code = 0; code < 256; ++code) {
      sheet += acting.count(code) ? ' ' : static_cast<char>(code);
      if (code % 32 == 31) sheet += "\r\n";
    }
    const std::string sheetFile = Write("SHEET.ANS", sheet);
    const Picture mineSheet = Render(sheetFile, nineDot), theirSheet = ansilove(sheetFile, nineDot);
    std::set<int> fontDiffers;
    for (int code = 0; code < 256; ++code) {
      if (CellColours(mineSheet, code % 32, code / 32) !=
              CellColours(theirSheet, code % 32, code / 32) ||
          [&] {
            const int w = mineSheet.width / 80, x0 = code % 32 * w, y0 = code / 32 * 16;
            for (int y = 0; y < 16; ++y) {
              for (int x = 0; x < w; ++x) {
                if (mineSheet.At(x0 + x, y0 + y) != theirSheet.At(x0 + x, y0 + y)) return true;
              }
            }
            return false;
          }()) {
        fontDiffers.insert(code);
      }
    }
    EXPECT_LT(fontDiffers.size(), 64u) << "the two fonts are mostly the same glyphs";
    RecordProperty(nineDot ? "glyphs_differing_9dot" : "glyphs_differing_8dot",
                   static_cast<int>(fontDiffers.size()));

    // Rows where the viewer's rules draw something else than ansilove does.
    const std::map<std::string, std::set<int>> ruleRows = {
        {"TRICKS.ANS", {3}},  // TAB stops at columns 8, 16, 24 ... (ansilove: 9, 17, 25 ...)
    };
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "examples")) {
      if (entry.path().extension() != ".ANS") continue;
      const std::string file = entry.path().string(), name = entry.path().filename().string();
      const Picture mine = Render(file, nineDot), theirs = ansilove(file, nineDot);
      const std::string canvas = cells(file);
      ASSERT_EQ(mine.width, theirs.width) << name;
      ASSERT_EQ(mine.height, theirs.height) << name;
      const auto rules = ruleRows.count(name) ? ruleRows.at(name) : std::set<int>{};
      for (int row = 0; row < theirs.height / 16; ++row) {
        if (rules.count(row + 1)) continue;
        for (int column = 0; column < 80; ++column) {
          const auto code = static_cast<std::uint8_t>(canvas[2 * (row * 80 + column)]);
          const auto ours = CellColours(mine, column, row), its = CellColours(theirs, column, row);
          EXPECT_EQ(ours, its) << name << " row " << row + 1 << " column " << column + 1;
          if (fontDiffers.count(code)) continue;
          const int w = mine.width / 80;
          int differing = 0;
          for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < w; ++x) {
              differing +=
                  mine.At(column * w + x, row * 16 + y) != theirs.At(column * w + x, row * 16 + y);
            }
          }
          EXPECT_EQ(differing, 0) << name << " row " << row + 1 << " column " << column + 1
                                  << " code " << int(code) << (nineDot ? " 9-dot" : " 8-dot");
        }
      }
      for (int row : rules) {
        bool differs = false;
        for (int column = 0; column < 80; ++column) {
          differs |= CellColours(mine, column, row - 1) != CellColours(theirs, column, row - 1);
        }
        EXPECT_TRUE(differs) << name << " row " << row << " was expected to differ";
      }
    }
  }
}

// In 8 x 8 cells (our IBM VGA50, ansilove's 80x50 font) the pictures agree
// cell by cell on colours and places: the rows are half as high in both.
TEST_F(PngExport, AgreesWithAnsiloveOnColoursAndPlacesInEightLineCells) {
  if (!fs::exists(kAnsilove)) GTEST_SKIP() << "ansilove is not installed";
  const std::set<std::pair<std::string, int>> ruleRows = {{"TRICKS.ANS", 3}};  // TAB stops
  for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".ANS") continue;
    const std::string file = entry.path().string(), name = entry.path().filename().string();
    const Picture mine = Render(file, false, "--font 'IBM VGA50'");
    const std::string out = Path(name + ".ansilove.png");
    ASSERT_EQ(Run(kAnsilove + " -q -f 80x50 -o " + out + " " + file), 0);
    const Picture theirs = ReadPng(out).value_or(Picture{});
    ASSERT_EQ(mine.width, theirs.width) << name;
    ASSERT_EQ(mine.height, theirs.height) << name;
    for (int row = 0; row < theirs.height / 8; ++row) {
      if (ruleRows.count({name, row + 1})) continue;
      for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(CellColours(mine, column, row, 8), CellColours(theirs, column, row, 8))
            << name << " row " << row + 1 << " column " << column + 1;
      }
    }
  }
}

}  // namespace
