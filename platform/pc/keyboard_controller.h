// The keyboard controller (8042).
//   60h  data: the latest byte; reading it empties the output buffer
//   64h  status: bit 0 output buffer full
// The controller moves the next byte from the keyboard into its output buffer
// only when that buffer is empty; the bytes of a key come about 1 ms apart,
// and a byte that waited for the buffer is sent only once the buffer has been
// read, so it comes 1 ms after that read. No byte lands between two reads of
// port 60h in a row: a release can't slip in between a program's test of the
// latest byte and its use of it. While the buffer is full, IRQ 1 is raised.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/time.h"

namespace platform {

inline constexpr Picoseconds kKeyByteGap = kPicosecondsPerMillisecond;
// A byte falling due after a read of port 60h lands no sooner than this after it.
inline constexpr Picoseconds kKeyReadSettle = 10 * kPortAccessCost;

// One byte out of the controller, with what its key event gives the BIOS
// when this is the event's last byte.
struct KeyByte {
  bool hasByte = true;  // false: an event without scan bytes
  std::uint8_t value = 0;
  bool endsEvent = false;
  std::optional<std::uint16_t> biosKey;
  bool ctrlBreak = false;
};

class KeyboardController {
 public:
  void Queue(Picoseconds when, const KeyEvent& event);

  // When the next item can leave the keyboard: a byte only into an empty
  // output buffer, an event without bytes at any time.
  std::optional<Picoseconds> NextArrival() const {
    if (queue_.empty()) return std::nullopt;  // inline: asked at every port access
    return NextQueuedArrival();
  }
  // Moves the next item on (its arrival must have fallen due): a byte into
  // the output buffer, an event without bytes handed back whole.
  KeyByte Arrive();

  bool OutputFull() const { return full_; }
  // Port 60h read at `now`: the latest byte (still there after it has been read).
  KeyByte TakeData(Picoseconds now);
  std::uint8_t Status() const { return full_ ? 0x1D : 0x1C; }
  // Nothing in the output buffer and nothing on its way.
  bool Idle() const { return !full_ && queue_.empty(); }
  // The BIOS keys of the events not yet taken by the BIOS, oldest first.
  std::vector<std::uint16_t> BiosKeysOnTheirWay() const;

 private:
  struct Queued {
    Picoseconds due;
    KeyByte byte;
  };
  std::optional<Picoseconds> NextQueuedArrival() const;

  std::deque<Queued> queue_;
  Picoseconds lastDue_ = -kKeyByteGap;
  Picoseconds lastRead_ = 0;
  Picoseconds sendableFrom_ = 0;  // 1 ms after the read that emptied the buffer
  KeyByte data_;
  bool full_ = false;
};

}  // namespace platform
