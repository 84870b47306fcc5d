// VGA registers through their ports and the BIOS: mode 3 values, the DAC's
// auto-increment, the attribute flip-flop, the dot-clock switch.
#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/pc/pc.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/mode_three.h"

namespace platform {
namespace {

using VgaRegisters = VirtualMachine;

TEST_F(VgaRegisters, ModeThreeValues) {
  OutWord(0x3D4, 0x120C);
  bios::SetPaletteRegister(0x10, 0x04);
  TextMemory()[0] = 'X';
  bios::SetVideoMode(3);
  EXPECT_EQ(TextMemory()[0], ' ');
  EXPECT_EQ(TextMemory()[kTextMemoryBytes - 1], 0x07);
  for (std::uint8_t i = 0; i < 16; ++i) {
    EXPECT_EQ(machine.AttributeRegister(i), testsupport::kModeThreePalette[i]);
  }
  const DisplayState display = machine.Display();
  EXPECT_TRUE(display.nineDot);
  EXPECT_TRUE(display.blinkEnabled);
  EXPECT_EQ(display.panning, 8);
  EXPECT_EQ(display.startAddress, 0);
  EXPECT_EQ(display.cursorStart, 0x06);
  EXPECT_EQ(display.cursorEnd, 0x07);
  EXPECT_EQ(display.cursorLocation, 0);
  EXPECT_EQ(display.rows, 25);
  EXPECT_EQ(machine.MiscOutput(), 0x67);
  EXPECT_EQ(bios::CurrentVideoMode(), 3);
  EXPECT_EQ(bios::CharacterRows(), 25);
  struct Entry {
    int index, red, green, blue;
  };
  const Entry entries[] = {{0x00, 0, 0, 0},          {0x01, 0, 0, 0x2A},
                           {0x07, 0x2A, 0x2A, 0x2A}, {0x14, 0x2A, 0x15, 0x00},
                           {0x38, 0x15, 0x15, 0x15}, {0x3C, 0x3F, 0x15, 0x15},
                           {0x3F, 0x3F, 0x3F, 0x3F}, {0x40, 0, 0, 0}};
  for (const Entry& e : entries) {
    EXPECT_EQ(machine.Dac()[e.index * 3], e.red) << e.index;
    EXPECT_EQ(machine.Dac()[e.index * 3 + 1], e.green) << e.index;
    EXPECT_EQ(machine.Dac()[e.index * 3 + 2], e.blue) << e.index;
  }
}

TEST_F(VgaRegisters, DacIndexMovesOnAfterTheThirdComponent) {
  OutByte(0x3C8, 0x10);
  for (const int value : {1, 2, 3, 4, 5, 0xFF}) OutByte(0x3C9, static_cast<std::uint8_t>(value));
  EXPECT_EQ(machine.Dac()[0x10 * 3 + 2], 3);
  EXPECT_EQ(machine.Dac()[0x11 * 3], 4);
  EXPECT_EQ(machine.Dac()[0x11 * 3 + 2], 0x3F);  // six bits kept
  OutByte(0x3C7, 0x10);
  std::vector<std::uint8_t> read;
  for (int i = 0; i < 6; ++i) read.push_back(InByte(0x3C9));
  EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0x3F}));
  // A new write index starts again at red.
  OutByte(0x3C8, 0x20);
  OutByte(0x3C9, 9);
  OutByte(0x3C8, 0x21);
  OutByte(0x3C9, 7);
  EXPECT_EQ(machine.Dac()[0x20 * 3], 9);
  EXPECT_EQ(machine.Dac()[0x21 * 3], 7);
}

TEST_F(VgaRegisters, CrtcAndSequencerThroughWordWrites) {
  OutWord(0x3D4, 0x0D08);
  OutWord(0x3D4, 0x1A0C);
  OutWord(0x3D4, 0xF00D);
  const DisplayState display = machine.Display();
  EXPECT_EQ(display.presetRowScan, 0x0D);
  EXPECT_EQ(display.startAddress, 0x1AF0);
  OutByte(0x3D4, 0x0C);
  EXPECT_EQ(InByte(0x3D5), 0x1A);

  // The 8-dot switch as the viewer makes it, and back.
  const std::uint8_t misc = InByte(0x3CC);
  OutByte(0x3C2, static_cast<std::uint8_t>(misc & ~0x0C));
  OutWord(0x3C4, 0x0100);
  OutWord(0x3C4, 0x0101);
  OutWord(0x3C4, 0x0300);
  bios::SetPaletteRegister(0x13, 0x00);
  EXPECT_FALSE(machine.Display().nineDot);
  EXPECT_EQ(machine.Display().panning, 0);
  EXPECT_EQ(machine.MiscOutput(), 0x63);
  OutByte(0x3C2, static_cast<std::uint8_t>((InByte(0x3CC) & ~0x0C) | 0x04));
  OutWord(0x3C4, 0x0001);
  EXPECT_TRUE(machine.Display().nineDot);
  EXPECT_EQ(machine.MiscOutput(), 0x67);
}

TEST_F(VgaRegisters, AttributeFlipFlopIsResetByInputStatus) {
  OutByte(0x3C0, 0x05);  // index
  InByte(0x3DA);         // back to index
  OutByte(0x3C0, 0x10);
  OutByte(0x3C0, 0x04);  // mode control: blink off
  EXPECT_FALSE(machine.Display().blinkEnabled);
  EXPECT_EQ(machine.AttributeRegister(0x05), 0x05);
  OutByte(0x3C0, 0x01);
  OutByte(0x3C0, 0x3F);
  EXPECT_EQ(machine.Display().attributePalette[1], 0x3F);
}

}  // namespace
}  // namespace platform
