#include "platform/pc/clock.h"

namespace platform {

Clock::Clock(ClockMode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

Picoseconds Clock::HostNow() const {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * 1000;
}

}  // namespace platform
