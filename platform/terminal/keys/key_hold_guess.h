// Key releases for terminals that send none (tmux, xterm and most others):
// a key is held while its auto-repeats come. A lone press is a tap, held as
// long as a finger rests on a PC key; the terminal's auto-repeat delay and
// rate are learned from what it sends, so the first repeat is told from a
// second tap and a hold ends soon after its last repeat.
#pragma once

#include <optional>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/time.h"

namespace platform {

struct TimedKey {
  Picoseconds when = 0;
  KeyEvent event;
};

class KeyHoldGuess {
 public:
  // How long a tap holds its key down (a few rows of the viewer's scroll).
  static constexpr Picoseconds kTapTime = 100 * kPicosecondsPerMillisecond;

  // A press or an auto-repeat (the terminal sends the same bytes) of `key`
  // with modifiers `held`; releases the key held before if it is another.
  void Press(PcKey key, unsigned held, Picoseconds now, std::vector<TimedKey>& out);
  // Other input came: the terminal repeats only the last key pressed.
  void Interrupt(Picoseconds now, std::vector<TimedKey>& out);
  // Releases the key whose time has run out by `now`.
  void Expire(Picoseconds now, std::vector<TimedKey>& out);
  // When the held key is released unless it repeats.
  std::optional<Picoseconds> Deadline() const;

  // The terminal's auto-repeat delay and interval once seen.
  std::optional<Picoseconds> RepeatDelay() const { return delay_; }
  std::optional<Picoseconds> RepeatInterval() const { return interval_; }

 private:
  void Release(Picoseconds when, std::vector<TimedKey>& out);
  bool LooksLikeFirstRepeat(Picoseconds gap) const;
  Picoseconds RepeatSilence() const;
  static void Learn(std::optional<Picoseconds>& estimate, Picoseconds sample);

  struct Key {
    PcKey key;
    unsigned held;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> last_;  // the latest key pressed, down or not
  bool down_ = false;
  Picoseconds lastAt_ = 0;
  Picoseconds releaseAt_ = 0;
  int repeats_ = 0;  // since its press
  std::optional<Picoseconds> delay_;
  std::optional<Picoseconds> interval_;
};

}  // namespace platform
