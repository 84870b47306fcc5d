// Input Status #1 on the virtual clock: frames, retrace, line timing and the
// skip of polling loops.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/bios/bios_state.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"
#include "tests/support/machine_fixture.h"

namespace platform {
namespace {

using VgaTiming = VirtualMachine;

Picoseconds InFrame(Picoseconds when) {
  return when % kFramePeriod;
}

void WaitRetraceEnd() {
  while ((InByte(0x3DA) & 0x08) == 0) {
  }
  while ((InByte(0x3DA) & 0x08) != 0) {
  }
}

TEST_F(VgaTiming, FramesComeAt70PerSecond) {
  EXPECT_NEAR(static_cast<double>(kPicosecondsPerSecond) / kFramePeriod, 70.09, 0.01);
  DelayMicroseconds(1'000'000);
  EXPECT_EQ(machine.FrameCount(), 70u);
  EXPECT_EQ(presenter.Presents(), 70u);
}

TEST_F(VgaTiming, RetraceWaitEndsAtTheEndOfTheRetrace) {
  WaitRetraceEnd();
  const Picoseconds end = (kRetraceLastLine + 1) * kLinePeriod;
  EXPECT_GE(InFrame(machine.Now()), end);
  EXPECT_LE(InFrame(machine.Now()), end + 2 * kPortAccessCost);
  EXPECT_EQ(machine.FrameCount(), 1u);

  // Called inside a retrace: the end of that same one.
  DelayMicroseconds(static_cast<std::uint32_t>(
      (kFramePeriod - InFrame(machine.Now()) + kRetraceFirstLine * kLinePeriod + kLinePeriod / 2) /
      kPicosecondsPerMicrosecond));
  ASSERT_NE(InByte(0x3DA) & 0x08, 0);
  const Picoseconds frameStart = machine.Now() - InFrame(machine.Now());
  WaitRetraceEnd();
  EXPECT_GE(machine.Now(), frameStart + end);
  EXPECT_LE(machine.Now(), frameStart + end + 2 * kPortAccessCost);
}

TEST_F(VgaTiming, StatusBitsFollowTheLines) {
  struct Case {
    Picoseconds at;
    std::uint8_t status;
  };
  const Picoseconds visible = kLinePeriod * 80 / 100;
  const Case cases[] = {
      {0, 0x00},
      {visible - 1, 0x00},
      {visible, 0x01},
      {kLinePeriod - 1, 0x01},
      {kLinePeriod, 0x00},
      {399 * kLinePeriod + visible / 2, 0x00},
      {400 * kLinePeriod, 0x01},
      {411 * kLinePeriod + visible / 2, 0x01},
      {412 * kLinePeriod, 0x09},
      {413 * kLinePeriod + kLinePeriod - 1, 0x09},
      {414 * kLinePeriod, 0x01},
      {kFramePeriod - 1, 0x01},
      {kFramePeriod, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(InputStatusAt(c.at), c.status) << c.at;
  for (const Case& c : cases) {
    const Picoseconds next = NextInputStatusChange(c.at);
    EXPECT_GT(next, c.at);
    EXPECT_EQ(InputStatusAt(next - 1), c.status) << c.at;
    EXPECT_NE(InputStatusAt(next), c.status) << c.at;
  }
}

TEST_F(VgaTiming, HorizontalPeriodWaitEndsAtTheNextBlanking) {
  // Not blanking then blanking: one visible line's end per call.
  const auto waitHorizontal = [] {
    while ((InByte(0x3DA) & 0x01) != 0) {
    }
    while ((InByte(0x3DA) & 0x01) == 0) {
    }
  };
  WaitRetraceEnd();
  for (int line = 0; line < 400; ++line) {
    waitHorizontal();
    const Picoseconds at = InFrame(machine.Now());
    ASSERT_EQ(at / kLinePeriod, line);
    ASSERT_LE(at % kLinePeriod - kLinePeriod * 80 / 100, kPortAccessCost);
  }
}

// Changes of the status value: (time of the first read showing it, value).
std::vector<std::pair<Picoseconds, std::uint8_t>> PollChanges(Machine& machine, Picoseconds until,
                                                              std::size_t& reads) {
  std::vector<std::pair<Picoseconds, std::uint8_t>> changes;
  reads = 0;
  while (machine.Now() < until) {
    const Picoseconds at = machine.Now();
    const std::uint8_t value = InByte(0x3DA);
    ++reads;
    if (changes.empty() || changes.back().second != value) changes.push_back({at, value});
  }
  return changes;
}

TEST_F(VgaTiming, SkippingReadsSeesWhatPlainReadsSee) {
  const Picoseconds start = machine.Now();
  std::size_t reads = 0;
  const auto skipped = PollChanges(machine, 2 * kFramePeriod, reads);
  EXPECT_LT(reads, 2u * kLinesPerFrame * 6);

  // Plain reads: one every bus cycle from the same start.
  std::vector<std::pair<Picoseconds, std::uint8_t>> plain;
  for (Picoseconds t = start; t < 2 * kFramePeriod; t += kPortAccessCost) {
    const std::uint8_t value = InputStatusAt(t);
    if (plain.empty() || plain.back().second != value) plain.push_back({t, value});
  }
  ASSERT_EQ(skipped.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(skipped[i].second, plain[i].second) << i;
    EXPECT_LE(skipped[i].first, plain[i].first) << i;
    EXPECT_GT(skipped[i].first + kPortAccessCost, plain[i].first) << i;
  }
}

std::vector<Picoseconds> tickTimes;

void RecordTick() {
  tickTimes.push_back(Machine::Current().Now());
}

// When a program's handler of a 583 Hz timer runs over three frames: while
// the program only waits, or while it polls Input Status #1.
std::vector<Picoseconds> TicksOverThreeFrames(bool polling) {
  HeadlessPresenter presenter;
  Machine machine(MachineOptions{}, presenter);
  tickTimes.clear();
  SetTimerHandler(RecordTick);
  OutByte(0x43, 0x36);
  OutByte(0x40, 0x00);  // divisor 0800h
  OutByte(0x40, 0x08);
  if (polling) {
    while (machine.Now() < 3 * kFramePeriod) InByte(0x3DA);
  } else {
    DelayMicroseconds(static_cast<std::uint32_t>((3 * kFramePeriod - machine.Now()) /
                                                 kPicosecondsPerMicrosecond));
  }
  SetTimerHandler(nullptr);
  return tickTimes;
}

TEST(InputStatusSkip, NeverPassesATimerTickThatFallsDue) {
  const std::vector<Picoseconds> waited = TicksOverThreeFrames(false);
  const std::vector<Picoseconds> polled = TicksOverThreeFrames(true);
  ASSERT_EQ(polled.size(), waited.size());
  ASSERT_GT(waited.size(), 20u);
  for (std::size_t i = 0; i < waited.size(); ++i) {
    EXPECT_GE(polled[i], waited[i]) << i;
    EXPECT_LT(polled[i], waited[i] + 2 * kPortAccessCost) << i;  // served at the next read
  }
}

TEST(InputStatusSkip, NeverPassesAKeyThatFallsDue) {
  // In the vertical blanking the status holds still for hundreds of
  // microseconds: before the retrace and after it.
  for (const int line : {405, 420, 440}) {
    HeadlessPresenter presenter;
    Machine machine(MachineOptions{}, presenter);
    const Picoseconds due = line * kLinePeriod + kLinePeriod / 3;
    machine.QueueKey(due, KeyDown(PcKey::Enter));
    while (machine.Now() < due + 2 * kPortAccessCost) InByte(0x3DA);
    EXPECT_EQ(bios::KeysWaiting(machine), 1u) << "line " << line;
  }
}

}  // namespace
}  // namespace platform
