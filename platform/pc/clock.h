// The machine's one timeline. Virtual: moves only when told to. Real time:
// follows the host's steady clock; the machine sleeps when the program has
// run ahead of it, and a program that has fallen a little behind (an
// oversleep, a slow frame) simply runs on until it is ahead again, so that
// polling loops see every scan line. Only a long stall jumps the clock.
#pragma once

#include <chrono>
#include <functional>

#include "platform/pc/time.h"

namespace platform {

enum class ClockMode {
  RealTime,  // follows the host clock; sleeps when the program polls ahead
  Virtual,   // moves only when the program waits or polls; never sleeps
};

// The host's time in picoseconds from any fixed start: its steady clock, or
// a test's own.
using HostTimeSource = std::function<Picoseconds()>;
HostTimeSource SteadyHostTime();
// Host time that is not the program's (the process was stopped): the steady
// host time leaves it out, so every real-time clock goes on from where it
// was. Async-signal-safe.
void DiscountHostTime(std::chrono::nanoseconds duration);

class Clock {
 public:
  // An empty source is the steady clock.
  explicit Clock(ClockMode mode, HostTimeSource hostTime = {});

  bool RealTime() const { return mode_ == ClockMode::RealTime; }
  Picoseconds Now() const { return now_; }
  void Advance(Picoseconds amount) { now_ += amount; }
  void AdvanceTo(Picoseconds when) {
    if (when > now_) now_ = when;
  }
  // Host time since the machine started (real time only).
  Picoseconds HostNow() const;
  // Jumps forward to the host when it has got far ahead (a long load).
  void CatchUp() {
    if (!RealTime()) return;
    const Picoseconds host = HostNow();
    if (host - now_ > kLongestLag) now_ = host;
  }
  static constexpr Picoseconds kLongestLag = 50 * kPicosecondsPerMillisecond;

 private:
  ClockMode mode_;
  Picoseconds now_ = 0;
  HostTimeSource hostTime_;
  Picoseconds start_;
};

}  // namespace platform
