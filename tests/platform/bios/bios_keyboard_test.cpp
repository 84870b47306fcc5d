// The BIOS keyboard handler (flag bytes, Ctrl-Break, the buffer) and the
// blocking key read with the headless script.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/bios.h"
#include "platform/bios/bios_state.h"
#include "platform/dos/run.h"
#include "platform/pc/pc.h"
#include "tests/support/machine_fixture.h"

namespace platform {
namespace {

using Keyboard = VirtualMachine;

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

TEST_F(Keyboard, AnE0PrefixIsMarkedInTheDataAreaUntilItsKeyByte) {
  machine.QueueKey(machine.Now(), KeyDown(PcKey::Up));  // E0 48, a millisecond apart
  DelayMicroseconds(500);
  EXPECT_EQ(ReadMemory(0x40, 0x96) & 0x02, 0x02);
  DelayMicroseconds(1000);
  EXPECT_EQ(ReadMemory(0x40, 0x96) & 0x02, 0x00);
  EXPECT_EQ(bios::ReadKey().scan, 0x48);
}

TEST_F(Keyboard, FlagByteFollowsModifiersAndLocks) {
  struct Case {
    std::vector<KeyEvent> events;
    std::uint8_t flags;
  };
  const Case cases[] = {
      {{KeyDown(PcKey::LeftShift)}, 0x02},
      {{KeyDown(PcKey::LeftShift), KeyUp(PcKey::LeftShift)}, 0x00},
      {{KeyDown(PcKey::RightShift), KeyDown(PcKey::Ctrl), KeyDown(PcKey::Alt)}, 0x0D},
      {{KeyDown(PcKey::CapsLock), KeyUp(PcKey::CapsLock)}, 0x40},
      // A held lock repeats without toggling again.
      {{KeyDown(PcKey::NumLock), KeyDown(PcKey::NumLock), KeyUp(PcKey::NumLock)}, 0x20},
      {{KeyDown(PcKey::ScrollLock), KeyUp(PcKey::ScrollLock), KeyDown(PcKey::ScrollLock),
        KeyUp(PcKey::ScrollLock)},
       0x00},
      // Grey keys' E0h 2Ah fake shifts and Ctrl-Break's E0h 46h are not Shift or Scroll Lock.
      {{KeyEvent{{0xE0, 0x2A, 0xE0, 0x48}, 0x4800, false}}, 0x00},
      {{CtrlBreak()}, 0x00},
      {{KeyDown(PcKey::Insert)}, 0x80},
  };
  for (const Case& c : cases) {
    HeadlessPresenter host;
    Machine fresh(MachineOptions{}, host);
    for (const KeyEvent& event : c.events) fresh.QueueKey(fresh.Now(), event);
    DelayMicroseconds(50'000);
    EXPECT_EQ(bios::KeyboardFlags(fresh), c.flags) << &c - cases;
    EXPECT_EQ(ReadMemory(0x40, 0x17), c.flags);
  }
}

TEST_F(Keyboard, CtrlBreakSetsTheFlagAndEmptiesTheBuffer) {
  for (const KeyEvent& event : TypedText("ab")) machine.QueueKey(machine.Now(), event);
  machine.QueueKey(machine.Now(), CtrlBreak());
  DelayMicroseconds(50'000);
  EXPECT_TRUE(bios::CtrlBreakSeen());
  EXPECT_NE(ReadMemory(0x40, 0x71) & 0x80, 0);
  // As the BIOS does: the typed keys gone, one zero key in their place.
  ASSERT_EQ(bios::KeysWaiting(machine), 1u);
  const bios::Key key = bios::ReadKey();
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scan, 0);
  bios::ClearCtrlBreak();
  EXPECT_FALSE(bios::CtrlBreakSeen());
}

TEST_F(Keyboard, BufferKeepsFifteenKeys) {
  for (char c = 'a'; c <= 'q'; ++c) machine.QueueKey(machine.Now(), KeyEvent{{}, c, false});
  DelayMicroseconds(10);
  EXPECT_EQ(bios::KeysWaiting(machine), 15u);
  EXPECT_EQ(bios::PeekKey()->character, 'a');
  bios::FlushKeyBuffer();
  EXPECT_FALSE(bios::PeekKey().has_value());
}

TEST_F(Keyboard, KeysUnreadAreTheBuffersThenThoseOnTheirWayAndStay) {
  std::vector<KeyEvent> events = TypedText("ab");
  for (const KeyEvent& event : events) machine.QueueKey(machine.Now(), event);
  DelayMicroseconds(50'000);
  // Their bytes a millisecond apart: still in the keyboard.
  for (const KeyEvent& event : {KeyDown(PcKey::Up), KeyDown(PcKey::Enter)}) {
    machine.QueueKey(machine.Now(), event);
    events.push_back(event);
  }
  std::vector<std::uint16_t> struck;
  for (const KeyEvent& event : events) {
    if (event.biosKey) struck.push_back(*event.biosKey);
  }
  EXPECT_EQ(bios::KeysUnread(), struck);
  EXPECT_EQ(bios::KeysWaiting(machine), 2u);
  EXPECT_EQ(bios::ReadKey().character, 'a');
}

// --- ReadKey and the script, through RunOn ---

std::vector<std::uint16_t> keysRead;
std::vector<Picoseconds> readTimes;

void ReadKeysForever() {
  for (;;) {
    const bios::Key key = bios::ReadKey();
    keysRead.push_back(static_cast<std::uint16_t>(key.character | key.scan << 8));
    readTimes.push_back(Machine::Current().Now());
  }
}

class ReadKey : public VirtualMachine {
 protected:
  void SetUp() override {
    keysRead.clear();
    readTimes.clear();
  }
};

TEST_F(ReadKey, ScriptGroupsComeAtEachWaitAndTheRunEndsWhenUsedUp) {
  presenter.TypeAtKeyWait("Hi");
  presenter.AtKeyWait({KeyUp(PcKey::Esc)});  // a key that gives no BIOS key: the next wait
  presenter.PressAtKeyWait(PcKey::Up);
  int framesAtWait = 0;
  presenter.OnFrame([&](const DisplayState&) { ++framesAtWait; });
  EXPECT_EQ(RunOn(machine, ReadKeysForever), kInputExhausted);
  EXPECT_EQ(keysRead, (std::vector<std::uint16_t>{0x2348, 0x1769, 0x4800}));
  EXPECT_EQ(presenter.KeyWaits(), 4u);  // the last one finds the script used up
  EXPECT_GE(framesAtWait, 4);           // the screen shown at each wait
  // "H" is Shift, h, the h release, Shift release: the key byte a millisecond in.
  EXPECT_NEAR(static_cast<double>(readTimes[0]), static_cast<double>(2 * kMs),
              static_cast<double>(kMs));
}

TEST_F(ReadKey, TimedKeysWakeTheWaitAtTheirTime) {
  presenter.At(500 * kMs, KeyDown(PcKey::Enter));
  EXPECT_EQ(RunOn(machine, ReadKeysForever), kInputExhausted);
  ASSERT_EQ(keysRead, (std::vector<std::uint16_t>{0x1C0D}));
  EXPECT_GE(readTimes[0], 500 * kMs);
  EXPECT_LT(readTimes[0], 500 * kMs + 10 * kPortAccessCost);
  EXPECT_EQ(machine.FrameCount(), 35u);  // frames went on while it waited
}

TEST_F(ReadKey, MaskedKeyboardCannotEndTheWait) {
  presenter.PressAtKeyWait(PcKey::Esc);
  EXPECT_EQ(RunOn(machine,
                  [] {
                    OutByte(0x21, 0x02);
                    ReadKeysForever();
                  }),
            kInputExhausted);
  EXPECT_TRUE(keysRead.empty());
}

TEST_F(ReadKey, ExitProgramGivesItsCode) {
  EXPECT_EQ(RunOn(machine, [] { ExitProgram(7); }), 7);
  EXPECT_EQ(RunOn(machine, [] {}), 0);
}

TEST_F(ReadKey, PollingLoopsEndAtTheTimeLimit) {
  presenter.SetTimeLimit(kPicosecondsPerSecond);
  EXPECT_EQ(RunOn(machine,
                  [] {
                    while (!bios::PeekKey()) {
                    }
                  }),
            kTimeLimitReached);
}

}  // namespace
}  // namespace platform
