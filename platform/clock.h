// The machine's one timeline. Virtual: moves only when told to. Real time:
// never falls behind the host's steady clock; the machine sleeps when the
// program has run ahead of it.
#pragma once

#include <chrono>

#include "platform/machine.h"
#include "platform/time.h"

namespace platform {

class Clock {
 public:
  explicit Clock(ClockMode mode);

  bool RealTime() const { return mode_ == ClockMode::RealTime; }
  Picoseconds Now() const { return now_; }
  void Advance(Picoseconds amount) { now_ += amount; }
  void AdvanceTo(Picoseconds when) {
    if (when > now_) now_ = when;
  }
  // Host time since the machine started (real time only).
  Picoseconds HostNow() const;
  // Jumps forward to the host when it has got ahead (a long computation).
  void CatchUp() {
    if (RealTime()) AdvanceTo(HostNow());
  }

 private:
  ClockMode mode_;
  Picoseconds now_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
