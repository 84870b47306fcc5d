// The 8253/8254 timer, channels 0 and 2, and the speaker gate:
//   40h  channel 0 count (IRQ 0 at 1193182 / divisor Hz; 0 means 65536)
//   42h  channel 2 count (the speaker's square wave)
//   43h  mode/command: bits 7-6 channel, 5-4 access (1 low, 2 high, 3 low
//        then high, 0 latch), 3-1 mode
//   61h  bit 0 channel 2 gate, bit 1 speaker data; bit 4 toggles with the
//        memory refresh (every 15.085 us), as programs timing short waits read it
// The speaker sounds channel 2's frequency while both gate bits are set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/speaker.h"
#include "platform/pc/time.h"

namespace platform {

class Pit {
 public:
  Pit();

  void Write(std::uint16_t port, std::uint8_t value, Picoseconds now);
  std::uint8_t Read(std::uint16_t port, Picoseconds now);
  void WriteSpeakerPort(std::uint8_t value, Picoseconds now);
  std::uint8_t ReadSpeakerPort(Picoseconds now) const;

  // The next IRQ 0; TakeIrq0 moves it one period on.
  Picoseconds NextIrq0() const { return nextIrq0_; }
  void TakeIrq0();

  const std::vector<SpeakerChange>& Timeline() const { return timeline_; }
  void SetListener(SpeakerListener* listener) { listener_ = listener; }

 private:
  struct Channel {
    std::uint32_t divisor = 65536;
    std::uint8_t access = 3;
    bool highNext = false;  // low/high access: the high byte comes next
    std::uint8_t low = 0;
    Picoseconds start = 0;  // when the count was loaded
    bool latched = false;
    std::uint16_t latch = 0;
    bool readHighNext = false;
  };

  void Load(int index, std::uint32_t divisor, Picoseconds now);
  std::uint16_t Count(const Channel& channel, Picoseconds now) const;
  void UpdateSpeaker(Picoseconds now);

  std::array<Channel, 3> channels_{};
  std::uint8_t speakerPort_ = 0;
  // IRQ 0 period as whole picoseconds plus a remainder in 1/1193182 ps, so
  // that ticks never drift.
  Picoseconds nextIrq0_ = 0;
  Picoseconds periodWhole_ = 0;
  std::int64_t periodRemainder_ = 0;
  std::int64_t remainder_ = 0;
  std::uint32_t soundingHz_ = 0;
  std::vector<SpeakerChange> timeline_;
  SpeakerListener* listener_ = nullptr;
};

}  // namespace platform
