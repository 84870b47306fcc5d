// The real-time clock against a host time the test moves: a program a little
// behind the host runs on at its own pace; only a stall over 50 ms jumps it.
#include "platform/pc/clock.h"

#include <gtest/gtest.h>

#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

TEST(Clock, CatchUpJumpsOnlyPastTheLongestLag) {
  const struct {
    Picoseconds lag;
    Picoseconds after;
  } cases[] = {
      {10 * kMs, 0},
      {Clock::kLongestLag, 0},
      {Clock::kLongestLag + 1, Clock::kLongestLag + 1},
  };
  for (const auto& c : cases) {
    Picoseconds host = 7 * kMs;  // any start: host time counts from the clock's
    Clock clock(ClockMode::RealTime, [&] { return host; });
    host += c.lag;
    clock.CatchUp();
    EXPECT_EQ(clock.Now(), c.after) << c.lag;
  }
}

TEST(Clock, VirtualIgnoresTheHost) {
  Picoseconds host = 0;
  Clock clock(ClockMode::Virtual, [&] { return host; });
  host = 10 * Clock::kLongestLag;
  clock.CatchUp();
  EXPECT_EQ(clock.Now(), 0);
}

// Sleeps by moving the host on: by what was asked, and `oversleep` more.
class OversleepingPresenter final : public Presenter {
 public:
  OversleepingPresenter(Picoseconds& host, Picoseconds oversleep)
      : host_(host), oversleep_(oversleep) {}
  void Present(const DisplayState&) override {}
  void Poll(InputSink&) override {}
  void WaitForInput(std::chrono::nanoseconds timeout) override {
    host_ += timeout.count() * 1000 + oversleep_;
  }

 private:
  Picoseconds& host_;
  Picoseconds oversleep_;
};

TEST(Clock, AWaitThatOversleepsRunsOnUnlessItStalls) {
  const struct {
    Picoseconds oversleep;
    bool jumps;
  } cases[] = {{2 * kMs, false}, {45 * kMs, false}, {60 * kMs, true}};
  for (const auto& c : cases) {
    Picoseconds host = 0;
    OversleepingPresenter presenter(host, c.oversleep);
    Machine machine({.clock = ClockMode::RealTime}, presenter, [&] { return host; });
    const Picoseconds start = machine.Now();
    DelayMicroseconds(1000);
    if (c.jumps) {
      EXPECT_EQ(machine.Now(), host) << c.oversleep;
    } else {
      EXPECT_EQ(machine.Now(), start + kMs) << c.oversleep;  // behind the host, running on
      EXPECT_GT(host, machine.Now()) << c.oversleep;
    }
  }
}

}  // namespace
}  // namespace platform
