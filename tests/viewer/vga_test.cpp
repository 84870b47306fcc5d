/*
 * Calls the viewer's VGA helpers on a simulated machine and checks them by reading registers,
 * display state and the interrupt mask back, or by measuring elapsed virtual time. The fixture
 * builds a new machine for each test, so register changes do not carry over from one to the next.
 * Timing tests first wait for a retrace, which gives them a known place in the frame to count
 * from. Keyboard tests queue events ahead and then let the clock run so that they arrive. The last
 * tests run a small program instead, because the VGA check can end it.
 */
#include "viewer/vga.h"

#include <cstdlib>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_state.h"
#include "platform/dos/run.h"
#include "platform/pc/keys.h"
#include "platform/pc/pc.h"
#include "tests/viewer/vga_fixture.h"
#include "viewer/console.h"

namespace viewer {
namespace {

using platform::kLinePeriod;
using platform::kPicosecondsPerMicrosecond;

class Vga : public MachineTest {
 protected:
  // Register 0Ch holds the high byte and 0Dh the low one: 175 * 80 = 14000 reads back as 36h and
  // B0h.
  std::uint16_t StartAddress() const {
    return static_cast<std::uint16_t>(machine_->CrtcRegister(0x0C) << 8 |
                                      machine_->CrtcRegister(0x0D));
  }
  // Bit 3 of the status port is set during vertical retrace. Each read costs virtual time, so an
  // empty loop polling this still reaches the retrace.
  static bool InRetrace() { return (platform::InByte(0x3DA) & 0x08) != 0; }
};

TEST_F(Vga, ShowScanLineSplitsIntoRowScanAndStartAddress) {
  struct Case {
    std::uint16_t position;
    std::uint8_t rowScan;
    std::uint16_t start;
  };
  // A row is 16 scan lines and 80 cells, so 2799 = 174 * 16 + 15 gives start 174 * 80 with row
  // scan 15. The pairs 15/16 and 2799/2800 straddle a row boundary, where the row scan wraps to 0
  // as the start moves on.
  const Case cases[] = {
      {0, 0, 0},   {1, 1, 0},          {15, 15, 0},          {16, 0, 80},
      {17, 1, 80}, {1200, 0, 75 * 80}, {2799, 15, 174 * 80}, {2800, 0, 175 * 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ShowScanLine(c.position);
    EXPECT_EQ(machine_->CrtcRegister(0x08), c.rowScan);
    EXPECT_EQ(StartAddress(), c.start);
    EXPECT_EQ(machine_->Display().startAddress, c.start);
    EXPECT_EQ(machine_->Display().presetRowScan, c.rowScan);
  }
}

TEST_F(Vga, WaitVerticalRetraceReturnsAtTheEndOfARetrace) {
  WaitVerticalRetrace();
  const std::uint64_t frame = machine_->FrameCount();
  const platform::Picoseconds end = Now();
  EXPECT_FALSE(InRetrace());

  // Outside a retrace: the end of the next one, one frame later.
  WaitVerticalRetrace();
  EXPECT_EQ(machine_->FrameCount(), frame + 1);
  EXPECT_LT(std::llabs(Now() - end - platform::kFramePeriod), 3 * kPicosecondsPerMicrosecond);

  // Inside a retrace: the end of that same one, not a frame later.
  while (!InRetrace()) {
  }
  // The count has already moved on by the time retrace begins, so an unchanged count after the
  // wait shows that it stopped at this retrace's end.
  const std::uint64_t during = machine_->FrameCount();
  WaitVerticalRetrace();
  EXPECT_EQ(machine_->FrameCount(), during);
  EXPECT_LT(std::llabs(Now() - end - 2 * platform::kFramePeriod), 3 * kPicosecondsPerMicrosecond);
  EXPECT_FALSE(InRetrace());
}

TEST_F(Vga, FourHundredHorizontalPeriodsMakeAFrame) {
  WaitVerticalRetrace();  // start of line 414, in vertical blanking
  const platform::Picoseconds end = Now();
  const std::uint64_t frame = machine_->FrameCount();
  // The first period ends with the first visible line of the next frame.
  WaitHorizontalPeriod();
  const platform::Picoseconds firstLine = end + (platform::kLinesPerFrame - 414) * kLinePeriod;
  // A period ends where the visible part of a line ends, not at the line's end, hence this
  // fraction of a line on top of the line's start.
  const platform::Picoseconds visible =
      kLinePeriod * platform::kVisibleCharacterTimes / platform::kCharacterTimesPerLine;
  EXPECT_LT(std::llabs(Now() - firstLine - visible), 3 * kPicosecondsPerMicrosecond);
  for (int i = 1; i < 400; ++i) WaitHorizontalPeriod();
  EXPECT_LT(std::llabs(Now() - firstLine - 399 * kLinePeriod - visible),
            3 * kPicosecondsPerMicrosecond);
  // Still the same count: it advances only after the last visible line, so a count taken in the
  // blanking holds for the 400 lines that follow.
  EXPECT_EQ(machine_->FrameCount(), frame);
  // The 401st waits over the vertical blanking into the frame after.
  WaitHorizontalPeriod();
  EXPECT_EQ(machine_->FrameCount(), frame + 1);
}

TEST_F(Vga, CellWidthSwitchKeepsTheOtherMiscellaneousOutputBits) {
  // Bits 2 and 3 select the dot clock and are the only ones that may change: 2Fh becomes 23h in
  // 8-dot mode, then 27h in 9-dot mode. The values differ in the other bits, so writing a fixed
  // constant would fail.
  for (const std::uint8_t misc :
       std::initializer_list<std::uint8_t>{0x67, 0x63, 0xE7, 0x2F, 0x01}) {
    SCOPED_TRACE(misc);
    platform::OutByte(0x3C2, misc);
    SetEightDotMode();
    EXPECT_EQ(machine_->MiscOutput(), misc & ~0x0C);
    // Both reset bits must be set again after the switch, or the sequencer would stay halted.
    EXPECT_EQ(machine_->SequencerRegister(0x00), 0x03);
    EXPECT_EQ(machine_->SequencerRegister(0x01), 0x01);
    EXPECT_EQ(machine_->AttributeRegister(0x13), 0x00);
    EXPECT_FALSE(machine_->Display().nineDot);

    SetNineDotMode();
    EXPECT_EQ(machine_->MiscOutput(), (misc & ~0x0C) | 0x04);
    EXPECT_EQ(machine_->SequencerRegister(0x00), 0x03);
    EXPECT_EQ(machine_->SequencerRegister(0x01), 0x00);
    // In 9-dot mode a panning value of 8 means no shift; in 8-dot mode that value is 0.
    EXPECT_EQ(machine_->AttributeRegister(0x13), 0x08);
    EXPECT_TRUE(machine_->Display().nineDot);
  }
}

TEST_F(Vga, DacEntriesRoundTrip) {
  WriteDacEntry(0x14, 1, 2, 3);
  WriteDacEntry(0x3F, 63, 0, 62);
  EXPECT_EQ(Dac(0x14), (std::array<std::uint8_t, 3>{1, 2, 3}));
  std::uint8_t red = 0, green = 0, blue = 0;
  ReadDacEntry(0x3F, red, green, blue);
  EXPECT_EQ(red, 63);
  EXPECT_EQ(green, 0);
  EXPECT_EQ(blue, 62);
}

TEST_F(Vga, CursorShapes) {
  HideCursor();
  EXPECT_EQ(machine_->Display().cursorStart, 0x20);
  EXPECT_EQ(machine_->Display().cursorEnd, 0x20);
  ShowCursor();
  EXPECT_EQ(machine_->Display().cursorStart, 0x06);
  EXPECT_EQ(machine_->Display().cursorEnd, 0x07);
}

TEST_F(Vga, UnmaskEnablesEveryLineWhateverWasMaskedBefore) {
  // A mixed mask tells enabling every line apart from restoring the earlier mask, which would give
  // 5Ah.
  platform::OutByte(0x21, 0x5A);
  MaskInterrupts();
  EXPECT_EQ(machine_->InterruptMask(), 0xFF);
  UnmaskInterrupts();
  EXPECT_EQ(machine_->InterruptMask(), 0x00);
}

// The bytes of a key come about 1 ms apart; the test reads the port as the
// scroll loop does, letting each byte through.
TEST_F(Vga, KeysWhileMaskedReachOnlyTheDataPort) {
  MaskInterrupts();
  const std::uint8_t flags = platform::bios::KeyboardFlags(*machine_);
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyDown(platform::PcKey::Down));
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyDown(platform::PcKey::Space));
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyDown(platform::PcKey::LeftShift));
  std::vector<std::uint8_t> seen;
  // 40 reads 250 microseconds apart cover 10 ms, enough for the four bytes. Each byte is read
  // several times, so repeats are folded below.
  for (int i = 0; i < 40; ++i) {
    platform::DelayMicroseconds(250);
    const std::uint8_t code = ReadScanCode();
    if (seen.empty() || seen.back() != code) seen.push_back(code);
  }
  // Down is an extended key and sends two bytes, E0h and 50h; the other two keys send one each.
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0xE0, 0x50, 0x39, 0x2A}));
  EXPECT_EQ(platform::bios::KeysWaiting(*machine_), 0u);
  EXPECT_EQ(platform::bios::KeyboardFlags(*machine_), flags);  // the Shift went unseen
  UnmaskInterrupts();
  // Gives any interrupt left pending by the masked keys time to deliver a key late.
  platform::DelayMicroseconds(10000);
  EXPECT_EQ(platform::bios::KeysWaiting(*machine_), 0u);
  EXPECT_FALSE(platform::bios::PeekKey().has_value());
}

// A Shift held into a viewing and let go during it stays recorded as held,
// and a lock toggle stays on, until the flags are cleared.
TEST_F(Vga, ClearShiftFlagsClearsHeldKeysAndLockToggles) {
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyDown(platform::PcKey::CapsLock));
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyUp(platform::PcKey::CapsLock));
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyDown(platform::PcKey::LeftShift));
  platform::DelayMicroseconds(10000);
  const std::uint8_t before = platform::bios::KeyboardFlags(*machine_);
  // 40h is Caps Lock switched on and 02h is left Shift held down.
  EXPECT_EQ(before & 0x42, 0x42);
  // With interrupts masked the BIOS misses the release below, so its Shift bit stays set.
  MaskInterrupts();
  KeyAt(kPicosecondsPerMicrosecond, platform::KeyUp(platform::PcKey::LeftShift));
  platform::DelayMicroseconds(10000);
  EXPECT_EQ(platform::bios::KeyboardFlags(*machine_), before);
  ClearShiftFlags();
  EXPECT_EQ(platform::bios::KeyboardFlags(*machine_), 0);

  // Sets all eight bits of the BIOS flag byte directly, covering those the keys above did not
  // touch.
  platform::WriteMemory(0x40, 0x17, 0xFF);
  ClearShiftFlags();
  EXPECT_EQ(platform::ReadMemory(0x40, 0x17), 0);
}

// A program run on the test's machine: CheckVga and what would follow it.
bool ReachedBeyondCheck = false;
// The flag is set only if CheckVga returns. It lives outside the function because the program
// takes no arguments and hands back only an exit code, and each test must clear it first.
void CheckThenMark() {
  InitConsole();
  CheckVga();
  ReachedBeyondCheck = true;
}

TEST_F(Vga, CheckVgaPassesAVgaBios) {
  ReachedBeyondCheck = false;
  EXPECT_EQ(platform::RunOn(machine(), CheckThenMark), 0);
  EXPECT_TRUE(ReachedBeyondCheck);
}

TEST_F(Vga, CheckVgaWithoutOneSaysSoAndEndsWithOne) {
  // Replaces the machine from SetUp with one lacking VGA. The presenter is renewed too, so its
  // teletype output holds this run's text alone.
  Build(false);
  ReachedBeyondCheck = false;
  EXPECT_EQ(platform::RunOn(machine(), CheckThenMark), 1);
  EXPECT_FALSE(ReachedBeyondCheck);
  EXPECT_EQ(presenter_.TeletypeOutput(), "W0w. Y0ur $ys+em is r3ally DWeMpy! G3t VGA.\r\n");
}

}  // namespace
}  // namespace viewer
