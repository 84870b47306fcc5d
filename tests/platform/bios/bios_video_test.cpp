// BIOS video services: cursor, teletype output and the display without a VGA.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios/bios.h"
#include "platform/pc/pc.h"
#include "tests/support/machine_fixture.h"

namespace platform {
namespace {

using BiosVideo = VirtualMachine;

// Feeds the text to the BIOS one byte at a time, control characters included. No machine is
// passed, so one must already exist when this is called.
void Type(std::string_view text) {
  for (const char c : text) bios::WriteTeletype(static_cast<std::uint8_t>(c));
}

TEST_F(BiosVideo, CursorIsKeptInTheDataAreaAndTheCrtc) {
  // Rows and columns count from 0 here, so this is the last cell of the 80 by 25 screen: cell 24 *
  // 80 + 79 = 1999, its character at byte 3998 and its attribute at 3999.
  bios::SetCursorPosition(24, 79);
  EXPECT_EQ(ReadMemory(0x40, 0x50), 79);
  EXPECT_EQ(ReadMemory(0x40, 0x51), 24);
  EXPECT_EQ(machine.Display().cursorLocation, 24 * 80 + 79);
  EXPECT_EQ(bios::CursorPosition().row, 24);
  bios::SetCursorShape(0x20, 0x20);
  EXPECT_EQ(machine.Display().cursorStart, 0x20);
  TextMemory()[2 * (24 * 80 + 79)] = 'Q';
  TextMemory()[2 * (24 * 80 + 79) + 1] = 0x1E;
  EXPECT_EQ(bios::ReadCharacterAndAttribute().character, 'Q');
  EXPECT_EQ(bios::ReadCharacterAndAttribute().attribute, 0x1E);
}

TEST_F(BiosVideo, TeletypeControlsAndWrap) {
  // Backspace moves without erasing: after "ab" it goes from column 2 to 1, "c" replaces "b", and
  // the return lets "Z" replace "a", which leaves the cursor in column 1.
  Type("ab\bc\rZ");
  EXPECT_EQ(ScreenRowText(machine, 1).substr(0, 3), "Zc ");
  EXPECT_EQ(bios::CursorPosition().column, 1);
  Type("\n");
  EXPECT_EQ(bios::CursorPosition().row, 1);
  EXPECT_EQ(bios::CursorPosition().column, 1);
  bios::SetCursorPosition(3, 0);
  Type("\b");
  EXPECT_EQ(bios::CursorPosition().column, 0);
  bios::SetCursorPosition(3, 79);
  Type("x");
  EXPECT_EQ(bios::CursorPosition().row, 4);
  EXPECT_EQ(bios::CursorPosition().column, 0);
}

TEST_F(BiosVideo, ScrollingFillsTheNewRowInTheAttributeItTakesOver) {
  TextMemory()[1] = 0x4F;  // row 1 goes away
  TextMemory()[2 * 80] = 'B';
  // The bottom row's attribute differs from the 4Fh in the top row, so a fill taken from the wrong
  // row would show.
  for (int column = 0; column < 80; ++column) TextMemory()[2 * (24 * 80 + column) + 1] = 0x1E;
  bios::SetCursorPosition(24, 5);
  Type("\n");
  EXPECT_EQ(ScreenRowText(machine, 1)[0], 'B');
  EXPECT_EQ(ScreenRowText(machine, 25), std::string(80, ' '));
  EXPECT_EQ(ScreenRowAttributes(machine, 25), std::string(80, '\x1E'));
  EXPECT_EQ(bios::CursorPosition().row, 24);
  EXPECT_EQ(bios::CursorPosition().column, 5);
  // The last cell of the screen: stored, scrolled, cursor at the row's start.
  bios::SetCursorPosition(24, 79);
  Type("!");
  EXPECT_EQ(ScreenRowText(machine, 24)[79], '!');
  EXPECT_EQ(bios::CursorPosition().column, 0);
  EXPECT_EQ(bios::CursorPosition().row, 24);
}

TEST_F(BiosVideo, ScreenRowsAreReadFromTheStartAddress) {
  TextMemory()[2 * 160] = 'R';
  // A word written to 3D4h sends its low byte to the index and its high byte to the data port:
  // register 0Ch gets 0, then 0Dh gets 50h = 80.
  OutWord(0x3D4, 0x000C);
  OutWord(0x3D4, 0x500D);  // start at cell 80: row 2 of memory is on top
  EXPECT_EQ(ScreenRowText(machine, 2)[0], 'R');
}

TEST(BiosWithoutVga, ReportsNoDisplayCombinationAndSendsTeletypeToThePresenter) {
  HeadlessPresenter presenter;
  Machine machine({.clock = ClockMode::Virtual, .vga = false}, presenter);
  EXPECT_NE(bios::ReadDisplayCombination().status, 0x1A);
  EXPECT_FALSE(machine.Display().vga);
  // Without a VGA the text still has to reach screen memory as well as the presenter.
  Type("no\r\n");
  EXPECT_EQ(presenter.TeletypeOutput(), "no\r\n");
  EXPECT_EQ(ScreenRowText(machine, 1).substr(0, 2), "no");
}

TEST(BiosWithVga, ReportsTheDisplayCombination) {
  HeadlessPresenter presenter;
  Machine machine(MachineOptions{}, presenter);
  EXPECT_EQ(bios::ReadDisplayCombination().status, 0x1A);
}

}  // namespace
}  // namespace platform
