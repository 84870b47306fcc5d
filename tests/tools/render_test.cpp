#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/render_tool_fixture.h"
#include "tools/render_options.h"
#include "tools/render_text.h"

namespace tools {
namespace {

TEST(RenderOptions, Parsing) {
  struct Case {
    std::vector<std::string> arguments;
    bool ok;
    RenderOutput output;
    std::size_t files;
  };
  const Case cases[] = {
      {{"a.ans"}, true, RenderOutput::Text, 1},
      {{"--bin", "a.ans", "b.ans"}, true, RenderOutput::Bin, 2},
      {{"--", "--bin"}, true, RenderOutput::Text, 1},
      {{"--help"}, true, RenderOutput::Text, 0},
      {{"--version"}, true, RenderOutput::Text, 0},
      {{"--frobnicate", "a.ans"}, false, RenderOutput::Text, 1},
      {{}, false, RenderOutput::Text, 0},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("dadodezi-render")};
    for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    RenderOptions options;
    std::string error;
    EXPECT_EQ(ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok);
    EXPECT_EQ(error.empty(), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(options.output, c.output);
      EXPECT_EQ(options.files.size(), c.files);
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

TEST_F(RenderTool, RendersTheLastFileWithColoursCarriedOver) {
  Write("first.ans", "\x1b[1;44mfirst\r\n");
  Write("second.ans", "AB\r\ncd\r\n");
  std::string out;
  ASSERT_EQ(Run(Path("first.ans") + " " + Path("second.ans"), out), 0) << Error();
  const std::string white_on_blue = "\x1b[0;38;2;255;255;255;48;2;0;0;170m";
  EXPECT_EQ(out.rfind(white_on_blue + "AB" + "\x1b[0;38;2;170;170;170;48;2;0;0;0m", 0), 0u);
  // HighestRow is 3: three rows, each ended by a reset.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);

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
