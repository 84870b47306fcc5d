#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_directory.h"
#include "tests/viewer/canvas_fixture.h"
#include "viewer/ansi.h"

namespace viewer {
namespace {

// Each case in a fresh directory of its own, as the current directory.
class Loader : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    ASSERT_TRUE(directory_.Entered());
  }
  // Writes the file and loads it.
  static void Load(const std::string& content) {
    std::ofstream("ART.ANS", std::ios::binary) << content;
    LoadAnsiFile(ShortString{"ART.ANS"});
  }
  static void ExpectCursor(std::uint8_t column, std::uint32_t row, std::uint32_t highest) {
    EXPECT_EQ(TextCanvas.CursorColumn, column);
    EXPECT_EQ(TextCanvas.CursorRow, row);
    EXPECT_EQ(TextCanvas.HighestRow, highest);
  }

  testsupport::TemporaryCurrentDirectory directory_{"loader-"};
};

TEST_F(Loader, LineEndsCount) {
  struct Case {
    std::string content;
    std::uint32_t row;  // cursor row afterwards, HighestRow too
  };
  const Case cases[] = {
      {"", 3},
      {"\x1a", 3},
      {"AB", 3},
      {"AB\r\n", 3},
      {"\r", 3},
      {"\r\r", 3},
      {"a\r\nb", 3},
      {"a\r\nb\r\n", 3},
      {"a\r\nb\r\nc\r\n", 4},
      {"a\rb\rc", 4},  // a lone CR ends a line too
      {"a\r\n\r\nc", 4},
      {"a\r\n\x1a\r\nmore\r\n", 3},
      {"a\r\x1a", 3},
      {"a\n\nb\n", 3},  // LFs alone end nothing
  };
  for (const Case& c : cases) {
    SetCursor(50, 120);
    Load(c.content);
    EXPECT_EQ(TextCanvas.CursorColumn, 1) << c.content;
    EXPECT_EQ(TextCanvas.CursorRow, c.row) << c.content;
    EXPECT_EQ(TextCanvas.HighestRow, c.row) << c.content;
  }
}

TEST_F(Loader, DrawsLinesAndStopsAtCtrlZ) {
  SetCursor(1, 5);
  PutChar('!');
  Load("AB\r\ncd\r\nef\x1a" + std::string(128, 'S') + "\r\n");
  EXPECT_EQ(RowText(1, 3), "AB ");
  EXPECT_EQ(RowText(2, 3), "cd ");
  EXPECT_EQ(RowText(3, 3), "ef ");
  EXPECT_EQ(RowText(4, 3), "   ");
  EXPECT_EQ(RowText(5, 3), "   ");  // the canvas was cleared
  ExpectCursor(1, 4, 4);

  Load("a\nb\r\nx\ry");  // LF inside a line is a glyph, the LF after a CR is not
  EXPECT_EQ(RowText(1, 4), "a\nb ");
  EXPECT_EQ(RowText(2, 2), "x ");
  EXPECT_EQ(RowText(3, 2), "y ");
}

TEST_F(Loader, LongLinesAreDrawnWhole) {
  // A first line of 255 bytes keeps all of them; a second of 300 too.
  Load(std::string(255, 'a') + "\r\n" + std::string(300, 'b') + "\r\n");
  EXPECT_EQ(Cell(15, 4), 0x0761);  // byte 255 of line 1: row 4, column 15
  EXPECT_EQ(Cell(16, 4), kBlankCell);
  EXPECT_EQ(Cell(60, 8), 0x0762);  // byte 300 of line 2, from row 5
  ExpectCursor(1, 9, 9);

  // Colour codes make lines long: the part after byte 255 still acts.
  std::string line;
  for (int i = 0; i < 40; ++i) line += "\x1b[1;31m\x1b[0m";
  line += "\x1b[5CX";
  Load(line + "\r\n");
  EXPECT_EQ(RowText(1, 7), "     X ");
}

// Pads with cursor-home sequences (ESC [ 0...0 H) to exactly `size` bytes.
void PadTo(std::string& content, std::size_t size) {
  while (content.size() < size) {
    std::size_t piece = std::min<std::size_t>(size - content.size(), 200);
    if (const std::size_t rest = size - content.size() - piece; rest > 0 && rest < 3) piece -= 3;
    content += "\x1b[" + std::string(piece - 3, '0') + "H";
  }
}

TEST_F(Loader, SequencesAndLineEndsAcrossChunks) {
  // Reads come in 32 KiB: an ESC [ and a CR LF straddle their boundaries.
  constexpr std::size_t kChunk = 32 * 1024;
  std::string content;
  PadTo(content, kChunk - 1);
  content += "\x1b[31mY";
  PadTo(content, 2 * kChunk - 1);
  content += "\r\nZ";
  Load(content);
  EXPECT_EQ(Cell(1, 1), 0x0459);
  EXPECT_EQ(Cell(1, 2), 0x045A) << "the LF after a CR in the next chunk is skipped";
  ExpectCursor(1, 3, 3);
}

TEST_F(Loader, RowsNeverWrap) {
  std::string content = "A\r\n";
  for (int i = 1; i < 70000; ++i) content += "B\r\n";
  Load(content);
  EXPECT_EQ(Cell(1, 1), 0x0741);
  EXPECT_EQ(Cell(1, 200), 0x0742);
  ExpectCursor(1, 70001, 70001);
  EXPECT_TRUE(NothingBeyondCanvas());
}

TEST_F(Loader, StateCarriesOverButHighestRowStartsAfresh) {
  std::string tall;
  for (int i = 0; i < 149; ++i) tall += "x\r\n";
  Load(tall + "x\x1b[0;1;44m\r\n");
  EXPECT_EQ(TextCanvas.HighestRow, 151u);
  std::string shorter;
  for (int i = 0; i < 30; ++i) shorter += "y\r\n";
  Load(shorter);
  EXPECT_EQ(TextCanvas.HighestRow, 31u);
  EXPECT_EQ(Cell(1, 1), 0x1F79);  // white on blue from the file before
  EXPECT_EQ(Cell(1, 100), kBlankCell);

  // A sequence open at the end of the file does not reach the next one, nor
  // does the position saved there.
  Load("\x1b[s\x1b[1");
  Load("\x1b[uQ");
  EXPECT_EQ(Cell(1, 1), 0x1F51);
}

TEST_F(Loader, WhatCannotBeOpenedIsEmpty) {
  std::filesystem::create_directory("DIR.ANS");
  ASSERT_EQ(::mkfifo("PIPE.ANS", 0644), 0);
  for (const char* name : {"MISSING.ANS", "DIR.ANS", "PIPE.ANS", ""}) {
    SetCursor(3, 40);
    PutChar('x');
    LoadAnsiFile(ShortString{name});
    EXPECT_TRUE(CanvasBlank()) << name;
    ExpectCursor(1, 3, 3);
  }
}

TEST_F(Loader, NamesInAnyCase) {
  std::ofstream("Mixed.ans", std::ios::binary) << "hi";
  LoadAnsiFile(ShortString{"MIXED.ANS"});
  EXPECT_EQ(RowText(1, 2), "hi");
}

}  // namespace
}  // namespace viewer
