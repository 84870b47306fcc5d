// Background tones. The program's timer handler runs channel 0 at 32 times
// the normal rate while tones are queued or playing, counts each tone's
// length in those steps, and keeps the BIOS clock going every 32nd
// interrupt. When the queue runs dry the fast rate stays until that 32nd
// interrupt, so the part of a tick already counted is not lost to the clock.
// The ToneQueue is the only state it shares with the program.
//
// Ports: 40h channel 0 count, 42h channel 2 count, 43h mode control
// (36h: channel 0, square wave; B6h: channel 2, square wave), 61h bits 0-1
// speaker gate and data, 21h interrupt mask (bit 0: timer).
#include <cmath>

#include "appgen/console.h"
#include "platform/pc/pc.h"
#include "platform/pc/time.h"

namespace appgen {

ToneQueueRecord ToneQueue;

namespace {

constexpr std::uint16_t kFastDivisor = 2048;  // 65536 / 32
constexpr int kStepsPerTick = 32;
constexpr int kLowestFrequencyHz = 37;
constexpr double kLongestTicks = 65535;
constexpr std::uint8_t kSpeakerBits = 0x03;
constexpr std::uint8_t kTimerLine = 0x01;
constexpr std::uint32_t kWaitStepMicroseconds = 1000;

void SetCount(std::uint8_t control, std::uint16_t port, std::uint16_t count) {
  platform::OutByte(0x43, control);
  platform::OutByte(port, static_cast<std::uint8_t>(count & 0xFF));
  platform::OutByte(port, static_cast<std::uint8_t>(count >> 8));
}

void SetTimerRate(std::uint16_t divisor) {
  SetCount(0x36, 0x40, divisor);
}

void SetSpeaker(bool on) {
  const std::uint8_t gate = platform::InByte(0x61);
  platform::OutByte(0x61,
                    static_cast<std::uint8_t>(on ? gate | kSpeakerBits : gate & ~kSpeakerBits));
}

// The next waiting tone, or silence when none waits.
void StartNextTone() {
  if (ToneQueue.count == 0) {
    SetSpeaker(false);
    ToneQueue.playing = false;
    return;
  }
  const Tone tone = ToneQueue.tones[ToneQueue.first];
  ToneQueue.first = (ToneQueue.first + 1) % kToneQueueCapacity;
  --ToneQueue.count;
  SetCount(0xB6, 0x42, static_cast<std::uint16_t>(platform::kTimerInputHz / tone.frequencyHz));
  SetSpeaker(true);
  ToneQueue.stepsLeft = tone.steps;
  ToneQueue.playing = true;
}

void TimerInterrupt() {
  if (!ToneQueue.fastTimer) {
    platform::ChainBiosTimer();
    return;
  }
  if (--ToneQueue.chainCountdown == 0) {
    ToneQueue.chainCountdown = kStepsPerTick;
    platform::ChainBiosTimer();
    if (!ToneQueue.playing) {
      SetTimerRate(0);  // 65536: the normal rate, from this tick on
      ToneQueue.fastTimer = false;
      return;
    }
  }
  if (ToneQueue.playing && --ToneQueue.stepsLeft == 0) StartNextTone();
}

// Idle queue: the first tone starts now, with the timer switched to the fast
// rate unless it still runs there. The timer line is masked meanwhile so the
// handler sees no half state.
void StartPlaying() {
  const std::uint8_t mask = platform::InByte(0x21);
  platform::OutByte(0x21, mask | kTimerLine);
  if (!ToneQueue.fastTimer) {
    ToneQueue.fastTimer = true;
    ToneQueue.chainCountdown = kStepsPerTick;
    SetTimerRate(kFastDivisor);
  }
  StartNextTone();
  platform::OutByte(0x21, mask);
}

}  // namespace

void StartTones() {
  ToneQueue = ToneQueueRecord{};
  platform::SetTimerHandler(TimerInterrupt);
}

void QuietTones() {
  platform::SetTimerHandler(nullptr);
  SetSpeaker(false);
  SetTimerRate(0);
  ToneQueue = ToneQueueRecord{};
}

void WaitBriefly() {
  CheckCtrlBreak();
  platform::DelayMicroseconds(kWaitStepMicroseconds);
}

void QueueTone(int frequencyHz, double ticks) {
  if (frequencyHz < kLowestFrequencyHz || frequencyHz > 0xFFFF || !(ticks > 0) ||
      ticks > kLongestTicks) {
    ErrorReport(5, kStatementQueueTone);
  }
  while (ToneQueue.count == kToneQueueCapacity) WaitBriefly();
  const long steps = std::lround(ticks * kStepsPerTick);
  ToneQueue.tones[(ToneQueue.first + ToneQueue.count) % kToneQueueCapacity] = {
      static_cast<std::uint16_t>(frequencyHz), static_cast<std::uint32_t>(steps > 0 ? steps : 1)};
  ++ToneQueue.count;
  if (!ToneQueue.playing) StartPlaying();
}

void WaitForTones() {
  while (ToneQueue.playing) WaitBriefly();
}

}  // namespace appgen
