/*
 * Drives the text console on an emulated machine, then reads text memory back to see what landed
 * there. The fixture starts the console after the machine is up, so a test begins with known
 * settings; it then picks an attribute, clears, moves and writes, and compares cells and cursor.
 * Key and delay tests queue events at machine times and read the machine's clock around a call.
 * The last two run an endless program on the same machine and look at the exit code and screen
 * that Ctrl-Break leaves.
 */
#include "viewer/console.h"

#include <cstdlib>
#include <string>

#include "platform/bios/bios.h"
#include "platform/bios/bios_state.h"
#include "platform/dos/run.h"
#include "platform/pc/keys.h"
#include "platform/pc/pc.h"
#include "tests/viewer/vga_fixture.h"

namespace viewer {
namespace {

class Console : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    InitConsole();
  }
  // Character and attribute of column 1-80, row 1-25.
  static std::uint16_t Cell(int column, int row) {
    // Two bytes a cell and 80 cells a row: column 10, row 5 lies at 2 * (4 * 80 + 9) = 658. The
    // attribute goes in the high byte, so 0x1E20 is a blank in 1Eh.
    const std::uint8_t* cell = platform::TextMemory() + 2 * ((row - 1) * 80 + column - 1);
    return static_cast<std::uint16_t>(cell[0] | cell[1] << 8);
  }
  static std::string RowText(int row, int columns = 80) {
    std::string text;
    for (int column = 1; column <= columns; ++column) {
      text.push_back(static_cast<char>(Cell(column, row) & 0xFF));
    }
    return text;
  }
  static void ExpectCursor(int column, int row) {
    EXPECT_EQ(ConsoleColumn(), column);
    EXPECT_EQ(ConsoleRow(), row);
  }
};

TEST_F(Console, StartsFromTheScreenItFinds) {
  EXPECT_EQ(VideoMode, 3);
  EXPECT_TRUE(DirectVideo);
  // The attribute under the cursor, without its blink bit.
  platform::bios::SetCursorPosition(4, 9);
  // The BIOS call counts row and column from 0, so (4, 9) is column 10, row 5 to the console. 9Eh
  // has the blink bit 80h set; without it 1Eh is left.
  platform::TextMemory()[2 * (4 * 80 + 9) + 1] = 0x9E;
  InitConsole();
  EXPECT_EQ(StartAttr, 0x1E);
  EXPECT_EQ(ConsoleAttr, 0x1E);
  ExpectCursor(10, 5);
  // Moved away from the start attribute, so that the check after SetTextMode can pass only if the
  // mode change puts it back.
  ConsoleAttr = 0x4F;
  SetTextMode(3);
  EXPECT_EQ(ConsoleAttr, 0x1E);
  EXPECT_EQ(VideoMode, 3);
}

TEST_F(Console, ColourRules) {
  struct Case {
    std::uint8_t before;
    bool foreground;  // SetTextColour, or else SetTextBackground
    std::uint8_t colour;
    std::uint8_t after;
  };
  // A text colour keeps background bits 70h and replaces the rest, with colour bit 10h becoming
  // blink: 17h with 1Ch gives 10h + 0Ch + 80h = 9Ch. A background keeps 8Fh and takes three colour
  // bits: 07h with 0Fh gives 77h.
  const Case cases[] = {
      {0x9F, true, 9, 0x19},  {0x07, true, 14, 0x0E}, {0x17, true, 0x1C, 0x9C},
      {0x70, true, 0, 0x70},  {0x8E, false, 4, 0xCE}, {0x07, false, 0x0F, 0x77},
      {0xFF, false, 0, 0x8F}, {0x4E, false, 1, 0x1E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.before} << " " << c.foreground << " " << int{c.colour});
    ConsoleAttr = c.before;
    if (c.foreground) {
      SetTextColour(c.colour);
    } else {
      SetTextBackground(c.colour);
    }
    EXPECT_EQ(ConsoleAttr, c.after);
  }
}

TEST_F(Console, MoveCursorOutsideTheScreenIsIgnored) {
  MoveCursor(80, 25);
  ExpectCursor(80, 25);
  // Four of the pairs have one good coordinate, so a move that took the good half and dropped the
  // bad one would show.
  for (const auto& [column, row] : {std::pair{81, 1}, {1, 26}, {0, 5}, {5, 0}, {255, 255}}) {
    MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
    ExpectCursor(80, 25);
  }
  MoveCursor(1, 1);
  ExpectCursor(1, 1);
}

TEST_F(Console, OutputRule) {
  ConsoleAttr = 0x1E;
  ClearConsole();
  ExpectCursor(1, 1);
  EXPECT_EQ(Cell(80, 25), 0x1E20);

  // Control codes other than 7, 8, 10 and 13 are glyphs.
  WriteText(ShortString{std::string_view{"\x00\x01\x06\x09\x0B\x0C\x0E\x1B\x1F", 9}});
  // The length 9 is given outright because the text starts with a zero byte, where a C string
  // would end.
  EXPECT_EQ(RowText(1, 9), std::string("\x00\x01\x06\x09\x0B\x0C\x0E\x1B\x1F", 9));
  EXPECT_EQ(Cell(1, 1), 0x1E00);
  ExpectCursor(10, 1);

  WriteChar(7);  // the beep moves nothing
  ExpectCursor(10, 1);
  WriteChar(8);
  ExpectCursor(9, 1);
  EXPECT_EQ(Cell(9, 1) & 0xFF, 0x1F);  // backspace erases nothing
  WriteChar(10);
  ExpectCursor(9, 2);
  WriteChar(13);
  ExpectCursor(1, 2);
  // Backspace in column 1 stays put; it does not go back to the row above.
  WriteChar(8);
  ExpectCursor(1, 2);

  // Past column 80 into the next row.
  MoveCursor(80, 3);
  WriteText(ShortString{"xy"});
  EXPECT_EQ(Cell(80, 3), 0x1E00 | 'x');
  EXPECT_EQ(Cell(1, 4), 0x1E00 | 'y');
  ExpectCursor(2, 4);
}

TEST_F(Console, BottomRowScrolls) {
  ConsoleAttr = 0x07;
  ClearConsole();
  MoveCursor(1, 1);
  WriteText(ShortString{"top"});
  MoveCursor(1, 2);
  WriteText(ShortString{"second"});
  // A new attribute before the scroll shows that the row coming in is filled with the current one,
  // 2Ah, and not with the 07h of the clear.
  ConsoleAttr = 0x2A;
  MoveCursor(80, 25);
  WriteChar('Z');  // stored, then the screen moves up a row
  ExpectCursor(1, 25);
  EXPECT_EQ(RowText(1, 6), "second");
  EXPECT_EQ(Cell(80, 24), 0x2A00 | 'Z');
  EXPECT_EQ(Cell(1, 25), 0x2A20);
  EXPECT_EQ(Cell(80, 25), 0x2A20);

  MoveCursor(7, 25);
  WriteChar(10);  // a line feed on row 25 scrolls instead of moving
  ExpectCursor(7, 25);
  EXPECT_EQ(Cell(80, 23), 0x2A00 | 'Z');
  EXPECT_EQ(Cell(1, 25), 0x2A20);
}

TEST_F(Console, ClearToLineEndKeepsTheCursor) {
  ConsoleAttr = 0x07;
  ClearConsole();
  MoveCursor(1, 7);
  WriteText(ShortString{"abcdef"});
  // Follows straight on in row 7, columns 7 to 14, so the clear has letters to remove up to there.
  // Row 8 must keep its 07h blanks.
  WriteText(ShortString{"next row"});
  MoveCursor(4, 7);
  ConsoleAttr = 0x5B;
  ClearToLineEnd();
  ExpectCursor(4, 7);
  EXPECT_EQ(RowText(7, 3), "abc");
  EXPECT_EQ(Cell(3, 7), 0x0700 | 'c');
  EXPECT_EQ(Cell(4, 7), 0x5B20);
  EXPECT_EQ(Cell(80, 7), 0x5B20);
  EXPECT_EQ(Cell(1, 8), 0x0720);
}

TEST_F(Console, ThroughTheBiosWhenDirectVideoIsOff) {
  ClearConsole();
  DirectVideo = false;
  WriteText(ShortString{"Hi"});
  WriteLine();
  ExpectCursor(1, 2);
  EXPECT_EQ(RowText(1, 2), "Hi");
}

TEST_F(Console, GetKeyGivesZeroThenTheScanCode) {
  KeyAt(platform::kPicosecondsPerMillisecond, platform::KeyDown(platform::PcKey::Up));
  for (const platform::KeyEvent& event : platform::TypedCharacter('a')) {
    KeyAt(2 * platform::kPicosecondsPerMillisecond, event);
  }
  KeyAt(3 * platform::kPicosecondsPerMillisecond, platform::KeyDown(platform::PcKey::F1));
  // A key without a character takes two calls: 0 first, then its scan code, here 72 for Up. The
  // time is noted between them to show that the second call does not wait.
  EXPECT_EQ(GetKey(), 0);
  const platform::Picoseconds afterUp = Now();
  EXPECT_EQ(GetKey(), 72);
  EXPECT_EQ(Now(), afterUp);  // kept, not waited for
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 0x3B);
}

TEST_F(Console, DelayMsOnTheClock) {
  for (const std::uint16_t ms : std::initializer_list<std::uint16_t>{0, 1, 5, 1000, 65535}) {
    const platform::Picoseconds start = Now();
    DelayMs(ms);
    // The delay may miss by under 10 microseconds either way. The longest, 65535 ms, is
    // 65,535,000,000,000 picoseconds, so the difference needs 64 bits.
    EXPECT_LT(std::llabs(Now() - start - ms * platform::kPicosecondsPerMillisecond),
              10 * platform::kPicosecondsPerMicrosecond)
        << ms;
  }
}

// Programs run on the test's machine, ended by Ctrl-Break.
void WaitForKeys() {
  InitConsole();
  ClearConsole();
  WriteText(ShortString{"name: "});
  // Never returns, so control comes back to the test through the break alone.
  for (;;) GetKey();
}

TEST_F(Console, CtrlBreakWritesCaretCAndEndsWith255) {
  KeyAt(platform::kPicosecondsPerMillisecond, platform::KeyDown(platform::PcKey::Space));
  KeyAt(2 * platform::kPicosecondsPerMillisecond, platform::CtrlBreak());
  KeyAt(3 * platform::kPicosecondsPerMillisecond, platform::KeyDown(platform::PcKey::Space));
  EXPECT_EQ(platform::RunOn(machine(), WaitForKeys), 255);
  // The caret text stands right behind the prompt: GetKey does not echo the Space typed before the
  // break.
  EXPECT_EQ(RowText(1, 8), "name: ^C");
  EXPECT_EQ(RowText(2, 1), " ");
  // No key may be left over, though a Space was queued a millisecond after the break.
  EXPECT_EQ(platform::bios::KeysWaiting(*machine_), 0u);
}

TEST_F(Console, CtrlBreakEndsAWriteToo) {
  KeyAt(platform::kPicosecondsPerMillisecond, platform::CtrlBreak());
  // The break's bytes take a few milliseconds to come; writes cost little time.
  EXPECT_EQ(platform::RunOn(machine(),
                            [] {
                              InitConsole();
                              ClearConsole();
                              // Outlasts the arrival of the break, so the first WriteChar already
                              // meets it and the caret text starts in column 1 with no dot before
                              // it.
                              DelayMs(20);
                              for (;;) WriteChar('.');
                            }),
            255);
  EXPECT_EQ(RowText(1, 3), "^C ");
}

}  // namespace
}  // namespace viewer
