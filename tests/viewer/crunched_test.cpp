/*
 * Decodes crunched pictures into a marked block of text memory and checks which cells were written
 * and with what. Short hand-made images pin down the codes of the format, a made-up picture goes
 * through the encoder and back, and the built-in file screen image is compared with its source
 * picture and with facts about its look. The marker matters throughout: a cell the decoder skipped
 * must be told apart from one where it wrote a blank.
 */
#include "viewer/crunched.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/file_screen_image.h"

namespace viewer {
namespace {

// A cell counts as written when either byte differs, so no test picture may use character EEh with
// attribute EEh: it would pass for untouched.
constexpr std::uint8_t kMarker = 0xEE;  // a cell never written keeps EEh EEh

struct Screen {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(80 * 25 * 2, kMarker);
  std::uint8_t Char(int column, int row) const { return memory[Offset(column, row)]; }
  std::uint8_t Attr(int column, int row) const { return memory[Offset(column, row) + 1]; }
  bool Written(int column, int row) const {
    return Char(column, row) != kMarker || Attr(column, row) != kMarker;
  }
  // Column 1, row 1 is offset 0 and column 80, row 25 is 3998, the last cell of the 4000 bytes.
  // There is no range check, so callers keep to 1-80 and 1-25.
  static std::size_t Offset(int column, int row) { return ((row - 1) * 80 + (column - 1)) * 2; }
};

// The length is passed as 16 bits, so an image must stay below 65536 bytes or it would be cut.
Screen Decode(const std::vector<std::uint8_t>& image) {
  Screen screen;
  DecodeCrunchedImage(image.data(), static_cast<std::uint16_t>(image.size()), screen.memory.data(),
                      screen.memory.size());
  return screen;
}

// A written cell: column, row (from 1), character, attribute.
struct Cell {
  int column, row;
  std::uint8_t character, attribute;
};

struct FormatCase {
  const char* name;
  std::vector<std::uint8_t> image;
  std::vector<Cell> cells;  // the written cells, in any order
};

TEST(CrunchedFormat, EachCodeDoesWhatItsTableSays) {
  // The attribute starts at 0 and is built up code by code. 20, 27, 14 sets background 4 (40h),
  // turns on blink (C0h) and sets foreground 14, giving CEh. 27, 9, 23 goes 80h, 89h, F9h. Run
  // counts are one less than the cells drawn, so 26, 1, 01h draws two cells; the glyph 01h comes
  // as an operand there and is not taken for a colour.
  const std::vector<FormatCase> cases = {
      {"empty", {}, {}},
      {"a lone new line draws nothing", {24}, {}},
      {"characters before any colour are black on black",
       {'H', 'i'},
       {{1, 1, 'H', 0}, {2, 1, 'i', 0}}},
      {"foreground keeps background and blink", {20, 27, 14, 'x'}, {{1, 1, 'x', 0xCE}}},
      {"background keeps foreground and blink", {27, 9, 23, 'x'}, {{1, 1, 'x', 0xF9}}},
      {"25 0 is exactly one blank", {12, 25, 0, 'z'}, {{1, 1, ' ', 0x0C}, {2, 1, 'z', 0x0C}}},
      {"blink twice is no blink", {27, 27, 'b'}, {{1, 1, 'b', 0}}},
      {"28-31 consume one byte and do nothing", {28, 29, 30, 31, 'k'}, {{1, 1, 'k', 0}}},
      {"control characters come through a run", {26, 1, 0x01}, {{1, 1, 0x01, 0}, {2, 1, 0x01, 0}}},
      {"new line goes below the line start, not the write position",
       {'a', 24, 'b', 24, 'c'},
       {{1, 1, 'a', 0}, {1, 2, 'b', 0}, {1, 3, 'c', 0}}},
      {"a cut-short run draws nothing", {'a', 26, 5}, {{1, 1, 'a', 0}}},
      {"a cut-short blank run draws nothing", {'a', 25}, {{1, 1, 'a', 0}}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = Decode(c.image);
    // Counting all written cells catches stray writes that the listed cells alone would miss, so a
    // case has to name every cell it draws.
    int written = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) written += screen.Written(column, row);
    EXPECT_EQ(written, static_cast<int>(c.cells.size()));
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(screen.Char(cell.column, cell.row), cell.character)
          << cell.column << "," << cell.row;
      EXPECT_EQ(screen.Attr(cell.column, cell.row), cell.attribute)
          << cell.column << "," << cell.row;
    }
  }
}

TEST(CrunchedFormat, LongRunsContinueOnTheNextRowsAndNewLineStillFollowsTheLineStart) {
  // 256 letters fill rows 1-3 and 16 cells of row 4; the new line then goes to row 2.
  Screen screen = Decode({26, 255, 'A', 24, 'q'});
  // The q replaces one of the letters, so this loop lets it pass; the two checks after it fix its
  // place at column 1 of row 2.
  for (int row = 1; row <= 3; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(screen.Char(column, row) == 'q' ? 'A' : screen.Char(column, row), 'A');
  for (int column = 2; column <= 80; ++column) EXPECT_EQ(screen.Char(column, 2), 'A');
  EXPECT_EQ(screen.Char(1, 2), 'q');
  EXPECT_EQ(screen.Char(16, 4), 'A');
  EXPECT_FALSE(screen.Written(17, 4));
}

TEST(CrunchedFormat, WritesBeyondTheMemoryAreDropped) {
  std::vector<std::uint8_t> memory(10, kMarker);  // five cells
  // Asks for ten cells where five fit. The first five must be drawn and the rest dropped, without
  // writing past the end.
  const std::vector<std::uint8_t> image = {26, 9, 'x'};
  DecodeCrunchedImage(image.data(), 3, memory.data(), memory.size());
  EXPECT_EQ(memory, (std::vector<std::uint8_t>{'x', 0, 'x', 0, 'x', 0, 'x', 0, 'x', 0}));
}

// Decodes what the encoder made of `rows` and compares cell by cell.
void ExpectRoundTrip(const std::vector<PictureRow>& rows, const Screen& screen) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
      // A row's width counts cells from column 1. What lies to the right must be left unwritten,
      // not blanked, and a width of 0 leaves the whole row alone.
      if (column > rows[r].width) {
        EXPECT_FALSE(screen.Written(column, row));
        continue;
      }
      const PictureCell& cell = rows[r].cells[column - 1];
      EXPECT_EQ(screen.Char(column, row), cell.character);
      // On a blank the foreground does not show, and a cell marked so leaves it to the encoder.
      // Then background and blink alone are compared: a decoded 47h matches a wanted 40h.
      const std::uint8_t mask = cell.anyForeground ? 0xF0 : 0xFF;
      EXPECT_EQ(screen.Attr(column, row) & mask, cell.attribute & mask);
    }
  }
}

TEST(CrunchedEncoder, DecodingGivesThePictureBack) {
  std::vector<PictureRow> rows(4);
  rows[0].width = 80;  // one long blank run in a blinking attribute, then a control glyph
  for (auto& cell : rows[0].cells) cell = {' ', 0x9C};
  // As a plain byte 02h would be read as a foreground colour, so the encoder has to send this
  // glyph as the operand of a run.
  rows[0].cells[79] = {0x02, 0x1F};
  rows[1].width = 7;  // singles, a pair, and don't-care blanks between colours
  const PictureCell second[] = {{'a', 0x07},       {'b', 0x07},  {'b', 0x07}, {' ', 0x40, true},
                                {' ', 0x00, true}, {0xDB, 0x0E}, {0xDB, 0x0E}};
  std::copy(std::begin(second), std::end(second), rows[1].cells.begin());
  rows[3].width = 3;  // row 3 left alone entirely
  for (int i = 0; i < 3; ++i) rows[3].cells[i] = {0xB1, 0x05};
  std::array<PictureRow, 4> fixed;
  std::copy(rows.begin(), rows.end(), fixed.begin());

  // Two passes over the same picture: the first gives the length, the second writes. The sink is
  // handed a start address and no end, so the buffer must be big enough beforehand, and both
  // passes must agree on the length.
  std::vector<std::uint8_t> image(CrunchedLength(fixed));
  CrunchSink sink{image.data()};
  CrunchPicture(fixed.data(), fixed.size(), sink);
  ASSERT_EQ(sink.length, image.size());
  ExpectRoundTrip(rows, Decode(image));
}

TEST(FileScreenImage, DecodesToThePictureItWasMadeFrom) {
  std::vector<std::uint8_t> image(FileScreenImage, FileScreenImage + FileScreenImageLength);
  ASSERT_GE(image.size(), 3u);
  EXPECT_EQ(image[0], 15);  // white foreground
  EXPECT_EQ(image[1], 16);  // black background
  EXPECT_EQ(image.back(), 24);
  int newLines = 0;
  // Steps from code to code, passing over operands so that a count or a character is not mistaken
  // for a code. With 26 at index 5, i becomes 7 and the next code is read at 8. If an operand is
  // missing, i reaches the size and the assertion below stops the test.
  for (std::size_t i = 0; i < image.size(); ++i) {
    if (image[i] == 25)
      ++i;
    else if (image[i] == 26)
      i += 2;
    else if (image[i] == 24)
      ++newLines;
    else
      EXPECT_NE(image[i], 27) << "no blink in the picture";
    ASSERT_LT(i, image.size()) << "operands cut short";
  }
  // Fourteen new lines, the last at the very end of the image, match a picture of fourteen rows
  // with row 15 untouched.
  EXPECT_EQ(newLines, 14);
  ExpectRoundTrip(FileScreenPicture(), Decode(image));
}

class FileScreenPictureFacts : public testing::Test {
 protected:
  // The inner braces make a byte vector from the pointer pair. GoogleTest builds a new fixture
  // object for each test, so each decodes its own screen.
  Screen screen = Decode({FileScreenImage, FileScreenImage + FileScreenImageLength});

  std::string Text(int row, int from, int to) const {
    std::string text;
    for (int column = from; column <= to; ++column)
      text += static_cast<char>(screen.Char(column, row));
    return text;
  }
  // First and last columns of row holding anything but a blank on black.
  std::pair<int, int> Extent(int row) const {
    // Zero means none found yet, so a row showing nothing gives {0, 0}.
    int first = 0, last = 0;
    for (int column = 1; column <= 80; ++column) {
      // A blank shows by its background alone: one in 55h counts, one in 05h does not.
      bool shows = screen.Written(column, row) &&
                   (screen.Char(column, row) != ' ' || (screen.Attr(column, row) & 0x70) != 0);
      if (shows && first == 0) first = column;
      if (shows) last = column;
    }
    return {first, last};
  }
};

TEST_F(FileScreenPictureFacts, TitleAndAuthorLinesAreShaded) {
  EXPECT_EQ(Text(1, 1, 21), "DAdODezi Version 0.5\xE1");
  EXPECT_EQ(Text(2, 1, 26), "Coded by Did <RIrI>       ");
  EXPECT_EQ(Text(1, 22, 31), std::string(10, ' '));
  // Colour per column of the letters; '.' a blank whose colour does not show.
  const std::string title = "FE11FE11.FE11111.BBBB";
  const std::string author = "FE111.FE.FFF.FE1111";
  auto check = [&](int row, const std::string& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (colours[i] == '.') continue;
      // F is 15, E is 9, B is 11 and 1 is 1. The whole attribute is compared, so the letters must
      // also be on black without blink.
      int expected = colours[i] == 'F' ? 15 : colours[i] == 'E' ? 9 : colours[i] == 'B' ? 11 : 1;
      EXPECT_EQ(screen.Attr(static_cast<int>(i) + 1, row), expected)
          << "row " << row << " column " << i + 1;
    }
  };
  check(1, title);
  check(2, author);
  EXPECT_EQ(Text(1, 32, 53), std::string(22, '\xB1'));
  EXPECT_EQ(Text(2, 27, 58),
            std::string(8, '\xB1') + std::string(14, '\xB2') + std::string(10, '\xB1'));
  for (int column = 32; column <= 53; ++column) EXPECT_EQ(screen.Attr(column, 1), 0x05);
  for (int column = 27; column <= 58; ++column) EXPECT_EQ(screen.Attr(column, 2), 0x05);
  EXPECT_EQ(Extent(1), std::make_pair(1, 53));
  EXPECT_EQ(Extent(2), std::make_pair(1, 58));
}

TEST_F(FileScreenPictureFacts, EmblemHasItsExtentsAndIsItsOwnMirrorImageButOnce) {
  // Rows 3 to 13 in order. Both ends of a row add up to 83, as in 21 + 62, which puts the mirror
  // axis between columns 41 and 42.
  const std::pair<int, int> extents[] = {{21, 62}, {10, 73}, {6, 77}, {6, 77}, {8, 75}, {8, 75},
                                         {7, 76},  {6, 77},  {7, 76}, {9, 74}, {11, 72}};
  for (int row = 3; row <= 13; ++row) {
    EXPECT_EQ(Extent(row), extents[row - 3]) << "row " << row;
    for (int column = 3; column <= 41; ++column) {  // columns 1-2 mirror beyond 80
      const int mirror = 83 - column;
      // The one place where the halves differ: B2h on the left against DBh on the right, in the
      // same colour.
      if (row == 10 && column == 25) {
        EXPECT_EQ(screen.Char(25, 10), 0xB2);
        EXPECT_EQ(screen.Char(58, 10), 0xDB);
        EXPECT_EQ(screen.Attr(25, 10), screen.Attr(58, 10));
        continue;
      }
      // What shows: an unwritten cell looks like a blank on black.
      auto shown = [&](int c) {
        // The types are spelled out because ' ' would otherwise give a pair of char and int, and
        // both returns of the lambda must have one type.
        if (!screen.Written(c, row)) return std::make_pair<int, int>(' ', 0);
        const int character = screen.Char(c, row);
        return std::make_pair(
            character, character == ' ' ? screen.Attr(c, row) & 0x70 : int{screen.Attr(c, row)});
      };
      EXPECT_EQ(shown(column), shown(mirror)) << column << "," << row;
    }
  }
}

TEST_F(FileScreenPictureFacts, EmblemIsMagentaShadingWithTheYellowShapes) {
  int yellow = 0;
  for (int row = 3; row <= 13; ++row) {
    auto [first, last] = Extent(row);
    for (int column = first; column <= last; ++column) {
      const std::uint8_t c = screen.Char(column, row), a = screen.Attr(column, row);
      SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
      if (a == 0x0E || a == 0x5E) {
        ++yellow;
        EXPECT_TRUE(row >= 5 && row <= 9);
        if (a == 0x0E) {
          EXPECT_TRUE(c == 0xDB || c == 0xDC || c == 0xDF);
        } else {
          // On a magenta background half blocks alone are expected; a full block would leave none
          // of the background to see.
          EXPECT_TRUE(c == 0xDC || c == 0xDF);
        }
      } else if (a == 0x55) {
        EXPECT_EQ(c, ' ');
        EXPECT_EQ(row, 9);
        EXPECT_TRUE(column == 12 || column == 71);
      } else if (c != ' ') {
        // Everything else that is not a blank must be plain magenta shading. Other blanks are
        // passed over whatever their attribute.
        EXPECT_EQ(a, 0x05);
        EXPECT_TRUE(c == 0xB0 || c == 0xB1 || c == 0xB2 || c == 0xDB);
      }
    }
    // Light at the outer ends.
    if (screen.Attr(first, row) == 0x05) {
      EXPECT_EQ(screen.Char(first, row), 0xB0) << "row " << row;
    }
  }
  EXPECT_GT(yellow, 40);
  // The shapes start at the outer tips of row 5 in yellow on black and end in row 9.
  // A single half block on black at each tip; the next cells inward are on magenta.
  for (int column : {6, 77}) {
    EXPECT_EQ(screen.Char(column, 5), 0xDC);
    EXPECT_EQ(screen.Attr(column, 5), 0x0E);
    EXPECT_EQ(screen.Char(column, 6), 0xDF);
    EXPECT_EQ(screen.Attr(column, 6), 0x0E);
  }
  for (int column : {7, 76}) EXPECT_EQ(screen.Attr(column, 5), 0x5E);
  for (int column : {28, 29, 30, 31, 52, 53, 54, 55})
    EXPECT_TRUE(screen.Attr(column, 9) == 0x0E || screen.Attr(column, 9) == 0x5E) << column;
  // These columns lie just outside the yellow groups 28-31 and 52-55 and must already be magenta.
  for (int column : {27, 32, 51, 56}) EXPECT_EQ(screen.Attr(column, 9) & 0x0F, 0x05) << column;
  for (int column : {12, 71}) EXPECT_EQ(screen.Attr(column, 9), 0x55);
  EXPECT_EQ(screen.Char(41, 7), 0xDB);  // solid to the middle
}

TEST_F(FileScreenPictureFacts, Row14IsTheHintLineAndColumn80StaysUnwritten) {
  // The text is split after each CDh because a hex escape takes in all hex digits that follow: the
  // E of Enter or the c of choose would become part of the number.
  const std::string hint =
      "Press\xCD"
      "Enter\xCD"
      "to\xCD"
      "choose\xCD"
      "a\xCD"
      "file\xCD";
  // Fifty line glyphs and the 29 characters of the hint make 79, which leaves column 80 free.
  EXPECT_EQ(Text(14, 1, 79), std::string(50, '\xCD') + hint);
  for (int column = 1; column <= 79; ++column)
    EXPECT_EQ(screen.Attr(column, 14), screen.Char(column, 14) == 0xCD ? 0x0C : 0x04) << column;
  EXPECT_FALSE(screen.Written(80, 14));
  for (int column = 1; column <= 80; ++column) EXPECT_FALSE(screen.Written(column, 15));
}

}  // namespace
}  // namespace viewer
