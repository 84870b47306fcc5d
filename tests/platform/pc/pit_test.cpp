// The timer: BIOS tick rate, a program's faster handler chaining the BIOS,
// masked ticks and the speaker timeline.
#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/pc/pc.h"
#include "tests/support/machine_fixture.h"

namespace platform {
namespace {

using Timer = VirtualMachine;

constexpr std::uint32_t kSecond = 1'000'000;

void SetChannel0(std::uint16_t divisor) {
  OutByte(0x43, 0x36);
  OutByte(0x40, static_cast<std::uint8_t>(divisor));
  OutByte(0x40, static_cast<std::uint8_t>(divisor >> 8));
}

TEST_F(Timer, BiosTicksAt18Point2Hz) {
  const std::uint32_t start = bios::TimerTicks();
  DelayMicroseconds(100 * kSecond);
  EXPECT_EQ(bios::TimerTicks() - start, 1820u);  // 100 s x 18.2065
  EXPECT_EQ(ReadMemory(0x40, 0x6C) | ReadMemory(0x40, 0x6D) << 8, 1820);
}

int handlerCalls = 0;

void FastHandler() {
  if (++handlerCalls % 32 == 0) ChainBiosTimer();
  OutByte(0x20, 0x20);
}

TEST_F(Timer, FasterHandlerChainingKeepsTheBiosRate) {
  handlerCalls = 0;
  SetTimerHandler(FastHandler);
  SetChannel0(2048);
  const std::uint32_t start = bios::TimerTicks();
  DelayMicroseconds(10 * kSecond);
  EXPECT_NEAR(handlerCalls, 5826, 1);  // 1193182 / 2048 a second
  EXPECT_NEAR(bios::TimerTicks() - start, 182, 1);
  SetTimerHandler(nullptr);
  SetChannel0(0);
  const std::uint32_t back = bios::TimerTicks();
  DelayMicroseconds(10 * kSecond);
  EXPECT_NEAR(bios::TimerTicks() - back, 182, 1);
  EXPECT_NEAR(handlerCalls, 5826, 1);
}

TEST_F(Timer, MaskedTicksLeaveOneRequestForTheUnmask) {
  const std::uint32_t start = bios::TimerTicks();
  OutByte(0x21, 0x01);
  DelayMicroseconds(kSecond);
  EXPECT_EQ(bios::TimerTicks(), start);
  OutByte(0x21, 0x00);
  EXPECT_EQ(bios::TimerTicks(), start + 1);
}

TEST_F(Timer, CounterReadsCountDown) {
  OutByte(0x43, 0x00);  // latch channel 0
  const int first = InByte(0x40) | InByte(0x40) << 8;
  DelayMicroseconds(1000);
  OutByte(0x43, 0x00);
  const int second = InByte(0x40) | InByte(0x40) << 8;
  // About 1193 input clocks a millisecond, counting down.
  EXPECT_NEAR(first - second, 1193 + 3, 4);
}

TEST_F(Timer, SpeakerTimelineRecordsEachChangeOfSound) {
  const Picoseconds t0 = machine.Now();
  OutByte(0x43, 0xB6);
  OutByte(0x42, 0xA9);  // 1193182 / 04A9h = 1000 Hz
  OutByte(0x42, 0x04);
  EXPECT_TRUE(machine.SpeakerTimeline().empty());  // gate still closed
  OutByte(0x61, static_cast<std::uint8_t>(InByte(0x61) | 3));
  const Picoseconds on = machine.Now() - kPortAccessCost;
  DelayMicroseconds(1000);
  OutByte(0x42, 0x52);  // 0252h: 2008 Hz while sounding
  OutByte(0x42, 0x02);
  const Picoseconds higher = machine.Now() - kPortAccessCost;
  OutByte(0x61, static_cast<std::uint8_t>(InByte(0x61) | 3));  // no change: nothing recorded
  OutByte(0x61, static_cast<std::uint8_t>(InByte(0x61) & ~3));
  const Picoseconds off = machine.Now() - kPortAccessCost;
  EXPECT_EQ(machine.SpeakerTimeline(),
            (std::vector<SpeakerChange>{{on, 1000}, {higher, 2008}, {off, 0}}));
  EXPECT_GT(on, t0);
}

TEST_F(Timer, SpeakerSoundsOnlyWithGateAndDataBitsBothSet) {
  OutByte(0x43, 0xB6);
  OutByte(0x42, 0xA9);  // 1000 Hz
  OutByte(0x42, 0x04);
  const struct {
    std::uint8_t bits;  // port 61h bits 1 (speaker data) and 0 (channel 2 gate)
    bool sounds;
  } cases[] = {{0b00, false}, {0b01, false}, {0b10, false}, {0b11, true}};
  for (const auto& c : cases) {
    OutByte(0x61, static_cast<std::uint8_t>((InByte(0x61) & ~3) | c.bits));
    const std::vector<SpeakerChange>& timeline = machine.SpeakerTimeline();
    const bool sounding = !timeline.empty() && timeline.back().frequencyHz == 1000;
    EXPECT_EQ(sounding, c.sounds) << int{c.bits};
    OutByte(0x61, static_cast<std::uint8_t>(InByte(0x61) & ~3));
  }
}

TEST_F(Timer, ListenerHearsTheChanges) {
  struct Recorder final : SpeakerListener {
    std::vector<SpeakerChange> heard;
    void SpeakerChanged(Picoseconds when, std::uint32_t hz) override {
      heard.push_back({when, hz});
    }
  } recorder;
  machine.SetSpeakerListener(&recorder);
  bios::WriteTeletype(0x07);  // the BIOS beep
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].frequencyHz, 896u);
  EXPECT_EQ(recorder.heard[1].frequencyHz, 0u);
  EXPECT_EQ(recorder.heard[1].when - recorder.heard[0].when, kPicosecondsPerSecond / 8);
  EXPECT_EQ(recorder.heard, machine.SpeakerTimeline());
  machine.SetSpeakerListener(nullptr);
}

TEST_F(Timer, DelayPassesExactlyThatTime) {
  const Picoseconds start = machine.Now();
  DelayMicroseconds(12'345);
  EXPECT_EQ(machine.Now() - start, 12'345 * kPicosecondsPerMicrosecond);
  DelayMicroseconds(0);
  EXPECT_EQ(machine.Now() - start, 12'345 * kPicosecondsPerMicrosecond);
}

}  // namespace
}  // namespace platform
