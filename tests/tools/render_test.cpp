#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/render_tool_fixture.h"
#include "tools/render_options.h"
#include "tools/render_text.h"

namespace tools {
namespace {

// getopt_long's conventions: = or the next word for a value, unambiguous
// abbreviations, options anywhere, -- before files; options that contradict
// each other refused, as a wrong value or an unknown option is.
TEST(RenderOptions, Parsing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // empty: accepted; else a part of the one-line reason
    RenderOutput output = RenderOutput::Text;
    std::size_t files = 0;
  };
  const Case cases[] = {
      {{"a.ans"}, "", RenderOutput::Text, 1},
      {{"--bin", "a.ans", "b.ans"}, "", RenderOutput::Bin, 2},
      {{"a.ans", "--bin"}, "", RenderOutput::Bin, 1},
      {{"--", "--bin"}, "", RenderOutput::Text, 1},
      {{"-"}, "", RenderOutput::Text, 1},
      {{"--help"}, "", RenderOutput::Text, 0},
      {{"--he"}, "", RenderOutput::Text, 0},
      {{"-h"}, "", RenderOutput::Text, 0},
      {{"--version"}, "", RenderOutput::Text, 0},
      {{"--png=x.png", "a.ans"}, "", RenderOutput::Png, 1},
      {{"--png", "x.png", "a.ans"}, "", RenderOutput::Png, 1},
      {{"--pn=x.png", "a.ans"}, "", RenderOutput::Png, 1},
      {{"--each=out", "--jobs=2", "a.ans"}, "", RenderOutput::Png, 1},
      {{"--ea", "out", "--jo", "2", "--b", "a.ans"}, "", RenderOutput::Bin, 1},
      {{"--each", "out", "--text", "--plain", "a.ans"}, "", RenderOutput::Text, 1},
      {{"--plain", "-o", "x.txt", "a.ans"}, "", RenderOutput::Text, 1},
      {{"--bin", "--output=-", "a.ans"}, "", RenderOutput::Bin, 1},
      {{"--ice=auto", "--ice=auto", "a.ans"}, "", RenderOutput::Text, 1},
      {{"--inf", "--json", "a.ans"}, "", RenderOutput::Text, 1},
      {{"--frobnicate", "a.ans"}, "unknown option --frobnicate"},
      {{"-x", "a.ans"}, "unknown option -x"},
      {{"--i", "a.ans"}, "ambiguous option --i (--ice, --info)"},
      {{"--bin=3", "a.ans"}, "--bin takes no value"},
      {{"--png"}, "--png needs an output file"},
      {{"a.ans", "-o"}, "-o needs a file"},
      {{"--jobs=0", "--each", "o", "a.ans"}, "--jobs needs a number from 1 to 9999"},
      {{"--bin", "--png", "x.png", "a.ans"}, "--bin and --png: choose one"},
      {{"--png", "x.png", "--bin", "a.ans"}, "--png and --bin: choose one"},
      {{"--each", "o", "--text", "--bin", "a.ans"}, "--text and --bin: choose one"},
      {{"--each", "o", "--png", "x.png", "a.ans"}, "leave out --png"},
      {{"--ice", "--ice=auto", "a.ans"}, "--ice and --ice=auto: choose one"},
      {{"--ice=on", "a.ans"}, "--ice takes no value or =auto"},
      {{"--plain", "--bin", "a.ans"}, "--plain goes with text"},
      {{"--png", "x.png", "-o", "y", "a.ans"}, "--png names its own file"},
      {{"--each", "o", "-o", "y", "a.ans"}, "--each writes into OUTDIR"},
      {{"--info", "--bin", "a.ans"}, "--info prints records only"},
      {{"--nine-dot", "a.ans"}, "--nine-dot goes with --png or --each"},
      {{"--text", "a.ans"}, "--text goes with --each"},
      {{"--json", "a.ans"}, "--json goes with --info"},
      {{}, "no file given"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("dadodezi-render")};
    std::string words;
    for (const std::string& a : c.arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
      words += " " + a;
    }
    SCOPED_TRACE(words);
    RenderOptions options;
    std::string error;
    const bool ok = ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    if (ok) {
      EXPECT_EQ(options.output, c.output);
      EXPECT_EQ(options.files.size(), c.files);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

TEST(RenderText, ColoursOnlyWhereTheyChangeAndAResetPerRow) {
  std::array<std::uint8_t, 2 * 80 * 2> cells{};
  for (std::size_t i = 0; i < 160; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = 0x07;
  }
  cells[0] = 0x01, cells[1] = 0x1E;  // smiley, yellow on blue
  cells[2] = 0xDB, cells[3] = 0x1E;
  cells[160] = 'x', cells[161] = 0xCF;  // row 2: white on red, blinking
  const std::string text = RenderRowsAsText(cells.data(), 2);
  const std::string row1 = "\x1b[0;38;2;255;255;85;48;2;0;0;170m\u263A\u2588" +
                           std::string("\x1b[0;38;2;170;170;170;48;2;0;0;0m") +
                           std::string(78, ' ') + "\x1b[0m\n";
  const std::string row2 = "\x1b[0;38;2;255;255;255;48;2;170;0;0;5mx" +
                           std::string("\x1b[0;38;2;170;170;170;48;2;0;0;0m") +
                           std::string(79, ' ') + "\x1b[0m\n";
  EXPECT_EQ(text, row1 + row2);
}

TEST(RenderText, PlainIsTheGlyphsWithoutTrailingBlanks) {
  std::array<std::uint8_t, 2 * 80 * 3> cells{};
  for (std::size_t i = 0; i < 240; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = 0x1E;
  }
  cells[0] = 0x01, cells[2] = 0xDB, cells[4] = ' ', cells[6] = 'x';
  cells[2 * 159] = 'e';  // row 2 ends in a glyph
  EXPECT_EQ(RenderRowsAsText(cells.data(), 3, false, TextColours::Plain),
            "\u263A\u2588 x\n" + std::string(79, ' ') + "e\n\n");
}

// NO_COLOR takes the colours out of standard output only, --plain everywhere;
// -o names the output file, - standard output (the PNG's too).
TEST_F(RenderTool, NoColorPlainAndTheOutputNamed) {
  Write("art.ans", "\x1b[1;44mhi  \r\n");
  const std::string art = Path("art.ans");
  std::string out;
  std::string plain;
  ASSERT_EQ(Run("--plain " + art, plain), 0) << Error();
  EXPECT_EQ(plain.rfind("hi\n\n", 0), 0u);
  EXPECT_EQ(plain.find_first_not_of("hi\n"), std::string::npos) << plain;
  ::setenv("NO_COLOR", "1", 1);
  ASSERT_EQ(Run(art, out), 0) << Error();
  EXPECT_EQ(out, plain);
  ASSERT_EQ(Run("-o " + Path("coloured.txt") + " " + art, out), 0) << Error();
  EXPECT_TRUE(out.empty());
  std::ifstream coloured(Path("coloured.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(coloured), {}).rfind("\x1b[0;38;2;", 0), 0u);
  ::setenv("NO_COLOR", "", 1);  // empty: as if unset
  ASSERT_EQ(Run(art, out), 0) << Error();
  EXPECT_EQ(out.rfind("\x1b[0;38;2;", 0), 0u);
  ::unsetenv("NO_COLOR");

  ASSERT_EQ(Run("--bin --output=" + Path("art.bin") + " " + art, out), 0) << Error();
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(std::filesystem::file_size(Path("art.bin")), 32000u);
  ASSERT_EQ(Run("--bin -o - " + art, out), 0) << Error();
  EXPECT_EQ(out.size(), 32000u);
  ASSERT_EQ(Run("--png - " + art, out), 0) << Error();
  EXPECT_EQ(out.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
}

TEST_F(RenderTool, RendersTheLastFileWithColoursCarriedOver) {
  Write("first.ans", "\x1b[1;44mfirst\r\n");
  Write("second.ans", "AB\r\ncd\r\n");
  std::string out;
  ASSERT_EQ(Run(Path("first.ans") + " " + Path("second.ans"), out), 0) << Error();
  const std::string white_on_blue = "\x1b[0;38;2;255;255;255;48;2;0;0;170m";
  EXPECT_EQ(out.rfind(white_on_blue + "AB" + "\x1b[0;38;2;170;170;170;48;2;0;0;0m", 0), 0u);
  // Two rows, each ended by a reset; the row the cursor rests on is none.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);

  ASSERT_EQ(Run("--bin " + Path("second.ans"), out), 0);
  ASSERT_EQ(out.size(), 32000u);
  // Nothing lingers from the run before.
  EXPECT_EQ(out.substr(0, 4), (std::string{'A', 7, 'B', 7}));
  EXPECT_EQ(out.substr(160, 4), std::string("c\x07"
                                            "d\x07",
                                            4));
}

TEST_F(RenderTool, ClearErrors) {
  Write("ok.ans", "x");
  std::filesystem::create_directory(Path("dir.ans"));
  struct Case {
    std::string arguments, message;
  };
  for (const Case& c : {Case{Path("missing.ans"), "missing.ans: no such file"},
                        Case{Path("dir.ans"), "dir.ans: not a readable regular file"},
                        Case{Path("ok.ans") + " " + Path("missing.ans"), "no such file"},
                        Case{"--frobnicate " + Path("ok.ans"), "unknown option --frobnicate"},
                        Case{"", "no file given"}}) {
    std::string out;
    EXPECT_EQ(Run(c.arguments, out), 2) << c.arguments;
    EXPECT_TRUE(out.empty());
    const std::string error = Error();
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  }
  std::string out;
  EXPECT_EQ(Run("--help", out), 0);
  EXPECT_NE(out.find("usage: dadodezi-render"), std::string::npos);
}

// A name holding the raw byte 82h and one holding UTF-8 e acute have one DOS
// form: each still renders its own file, alone and in a walk.
TEST_F(RenderTool, TwoNamesWithOneDosFormRenderTheirOwnFiles) {
  std::filesystem::create_directory(Path("art"));
  Write("art/caf\x82.ans", "raw byte");
  Write("art/caf\u00E9.ans", "utf-8");
  std::string out;
  ASSERT_EQ(Run("'" + Path("art/caf\x82.ans") + "'", out), 0) << Error();
  EXPECT_NE(out.find("raw byte"), std::string::npos);
  ASSERT_EQ(Run("'" + Path("art/caf\u00E9.ans") + "'", out), 0) << Error();
  EXPECT_NE(out.find("utf-8"), std::string::npos);
  ASSERT_EQ(Run("--each " + Path("out") + " --text " + Path("art"), out), 0) << Error();
  for (const auto& [name, text] : {std::pair{"caf\x82.ans", "raw byte"}, {"caf\u00E9.ans", "utf-8"}}) {
    std::ifstream in(Path(std::string("out/art/") + name + ".txt"));
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find(text), std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace tools
