#include "platform/pc/clock.h"

#include <chrono>
#include <utility>

namespace platform {

HostTimeSource SteadyHostTime() {
  return [] {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() * Picoseconds{1000};
  };
}

Clock::Clock(ClockMode mode, HostTimeSource hostTime)
    : mode_(mode),
      hostTime_(hostTime ? std::move(hostTime) : SteadyHostTime()),
      start_(hostTime_()) {}

Picoseconds Clock::HostNow() const {
  return hostTime_() - start_;
}

}  // namespace platform
