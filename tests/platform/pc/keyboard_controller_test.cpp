// The keyboard controller: bytes at port 60h, one at a time, a millisecond
// apart, held while the output buffer is full and never between two reads.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_state.h"
#include "platform/pc/pc.h"
#include "tests/support/machine_fixture.h"

namespace platform {
namespace {

using KeyboardController = VirtualMachine;

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

// Every byte that shows up at port 60h while polling for `ms` milliseconds.
std::vector<std::uint8_t> PollPort60(int ms) {
  std::vector<std::uint8_t> seen;
  std::uint8_t last = InByte(0x60);
  for (int i = 0; i < ms * 100; ++i) {
    DelayMicroseconds(10);
    if (const std::uint8_t byte = InByte(0x60); byte != last) seen.push_back(last = byte);
  }
  return seen;
}

TEST_F(KeyboardController, MaskedKeysReachOnlyPort60) {
  OutByte(0x21, 0xFF);
  machine.QueueKey(machine.Now() + kMs, KeyDown(PcKey::Down));
  machine.QueueKey(machine.Now() + 20 * kMs, KeyUp(PcKey::Down));
  machine.QueueKey(machine.Now() + 40 * kMs, KeyDown(PcKey::Esc));
  EXPECT_EQ(PollPort60(60), (std::vector<std::uint8_t>{0xE0, 0x50, 0xE0, 0xD0, 0x01}));
  OutByte(0x21, 0x00);
  DelayMicroseconds(1000);
  EXPECT_EQ(bios::KeysWaiting(machine), 0u);
  EXPECT_EQ(InByte(0x60), 0x01);  // the latest byte stays readable
}

TEST_F(KeyboardController, AFullOutputBufferHoldsTheNextBytes) {
  OutByte(0x21, 0xFF);
  machine.QueueKey(machine.Now(), KeyDown(PcKey::Up));
  DelayMicroseconds(50'000);
  // Nobody read 60h: the second byte waits behind the first, and is sent
  // once the first has been read, a millisecond later.
  EXPECT_EQ(InByte(0x60), 0xE0);
  DelayMicroseconds(900);
  EXPECT_EQ(InByte(0x60), 0xE0);
  DelayMicroseconds(200);
  EXPECT_EQ(InByte(0x60), 0x48);
  // Unmasked with a byte waiting, the BIOS takes it.
  machine.QueueKey(machine.Now(), KeyDown(PcKey::Esc));
  DelayMicroseconds(5000);
  EXPECT_EQ(bios::KeysWaiting(machine), 0u);
  OutByte(0x21, 0x00);
  DelayMicroseconds(10);
  ASSERT_EQ(bios::KeysWaiting(machine), 1u);
  EXPECT_EQ(bios::ReadKey().character, 0x1B);
}

// Whenever a byte falls due, two reads of port 60h in a row see the same one.
TEST_F(KeyboardController, NoByteLandsBetweenTwoReadsInARow) {
  OutByte(0x21, 0xFF);
  for (const Picoseconds after : {Picoseconds{1}, kPortAccessCost / 2, kPortAccessCost}) {
    machine.QueueKey(machine.Now() + after, KeyDown(PcKey::Esc));
    const std::uint8_t first = InByte(0x60);
    EXPECT_EQ(InByte(0x60), first) << after;
    DelayMicroseconds(1500);
    EXPECT_EQ(InByte(0x60), 0x01) << after;
    machine.QueueKey(machine.Now(), KeyUp(PcKey::Esc));
    DelayMicroseconds(2000);
    EXPECT_EQ(InByte(0x60), 0x81) << after;
  }
}

TEST_F(KeyboardController, BytesOfOneKeyComeAMillisecondApart) {
  OutByte(0x21, 0xFF);
  const Picoseconds start = machine.Now();
  machine.QueueKey(start, KeyDown(PcKey::Up));
  std::vector<Picoseconds> arrivals;
  std::uint8_t last = 0;
  while (arrivals.size() < 2) {
    if (const std::uint8_t byte = InByte(0x60); byte != last) {
      arrivals.push_back(machine.Now() - start);
      last = byte;
    }
  }
  EXPECT_LE(arrivals[0], 2 * kPortAccessCost);
  EXPECT_NEAR(static_cast<double>(arrivals[1] - arrivals[0]), static_cast<double>(kMs),
              static_cast<double>(2 * kPortAccessCost));
}

}  // namespace
}  // namespace platform
