#include "platform/terminal/keys/key_hold_guess.h"

#include <algorithm>

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;
// Auto-repeat delays that terminals and desktops are set to.
constexpr Picoseconds kShortestDelay = 150 * kMs;
constexpr Picoseconds kLongestDelay = 1000 * kMs;
constexpr Picoseconds kLongestInterval = 250 * kMs;
constexpr Picoseconds kUnlearnedSilence = 150 * kMs;

}  // namespace

void KeyHoldGuess::Press(PcKey key, unsigned held, Picoseconds now, std::vector<TimedKey>& out) {
  Expire(now, out);
  const Key pressed{key, held};
  const Picoseconds gap = now - lastAt_;
  bool repeat = false;
  if (last_ == pressed) {
    if (repeats_ == 0 && LooksLikeFirstRepeat(gap)) {
      Learn(delay_, gap);
      repeat = true;
    } else if (repeats_ == 0 && down_) {
      repeat = true;  // again before the tap is over: too soon to learn from
    } else if (repeats_ > 0 && gap <= kLongestInterval) {
      Learn(interval_, gap);
      repeat = true;
    }
  }
  if (!repeat) {
    if (down_) Release(now, out);
    repeats_ = 0;
  } else {
    ++repeats_;
  }
  last_ = pressed;
  lastAt_ = now;
  down_ = true;
  // Each repeat is the make code again, as from the PC's own typematic.
  out.push_back({now, KeyDown(key, held)});
  releaseAt_ = now + (repeat ? RepeatSilence() : kTapTime);
}

void KeyHoldGuess::Interrupt(Picoseconds now, std::vector<TimedKey>& out) {
  Expire(now, out);
  if (down_) Release(now, out);
  last_.reset();
}

void KeyHoldGuess::Expire(Picoseconds now, std::vector<TimedKey>& out) {
  if (down_ && now >= releaseAt_) Release(releaseAt_, out);
}

std::optional<Picoseconds> KeyHoldGuess::Deadline() const {
  if (!down_) return std::nullopt;
  return releaseAt_;
}

Picoseconds KeyHoldGuess::RepeatSilence() const {
  // Until the rate is known, long enough for slow ones (7 a second); then
  // two repeats missed, or one and a jitter of 40 ms on the way.
  if (!interval_) return kUnlearnedSilence;
  return std::max(2 * *interval_, *interval_ + 40 * kMs);
}

void KeyHoldGuess::Release(Picoseconds when, std::vector<TimedKey>& out) {
  out.push_back({when, KeyUp(last_->key, last_->held)});
  down_ = false;
}

// The same key again after a tap: its first auto-repeat if it comes after
// about the terminal's delay, otherwise a second tap.
bool KeyHoldGuess::LooksLikeFirstRepeat(Picoseconds gap) const {
  if (!delay_) return gap >= kShortestDelay && gap <= kLongestDelay;
  return gap >= *delay_ * 3 / 4 && gap <= *delay_ * 5 / 4 + 20 * kMs;
}

// The first sample replaces the default; later ones move it a quarter.
void KeyHoldGuess::Learn(std::optional<Picoseconds>& estimate, Picoseconds sample) {
  estimate = estimate ? (3 * *estimate + sample) / 4 : sample;
}

}  // namespace platform
