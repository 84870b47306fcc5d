/*
 * Gives host time in picoseconds with the discounted spans taken out, and measures it from a
 * clock's construction. The discount is one process-wide counter, so sources already handed out
 * follow it too.
 */
#include "platform/pc/clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

std::atomic<std::int64_t> discountedNanoseconds{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "used from signal handlers");

}  // namespace

HostTimeSource SteadyHostTime() {
  return [] {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const std::int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() -
        discountedNanoseconds.load(std::memory_order_relaxed);
    return nanoseconds * Picoseconds{1000};
  };
}

void DiscountHostTime(std::chrono::nanoseconds duration) {
  // Only positive spans count, so host time is not pushed forward by a negative one.
  if (duration.count() > 0) discountedNanoseconds.fetch_add(duration.count());
}

// start_ is read through hostTime_, so hostTime_ must stay declared before it in the class.
Clock::Clock(ClockMode mode, HostTimeSource hostTime)
    : mode_(mode),
      hostTime_(hostTime ? std::move(hostTime) : SteadyHostTime()),
      start_(hostTime_()) {}

Picoseconds Clock::HostNow() const {
  return hostTime_() - start_;
}

}  // namespace platform
