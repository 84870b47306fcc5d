// How often a real-time machine wakes, against a host time that moves only
// while the presenter waits: a polling program sleeps once a frame; a key
// wait sleeps until input, a picture that changes by itself, a program's own
// timer tick or a second, and catches up with the ticks and frames on waking.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/bios/bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;
constexpr Picoseconds kSecond = kPicosecondsPerSecond;
constexpr std::uint64_t kForEver = std::numeric_limits<std::uint64_t>::max();

// Sleeps by moving the host on by what was asked, or to `keyAt` when the
// key comes sooner: Enter typed then.
class SleepCountingPresenter final : public Presenter {
 public:
  SleepCountingPresenter(Picoseconds& host, Picoseconds keyAt, std::uint64_t framesAlike)
      : host_(host), keyAt_(keyAt), framesAlike_(framesAlike) {}
  void Present(const DisplayState&) override { ++presents; }
  void Poll(InputSink& sink) override {
    if (typed_ || host_ < keyAt_) return;
    typed_ = true;
    keyQueuedAt = sink.Now();
    sink.QueueKey(sink.Now(), KeyDown(PcKey::Enter));
  }
  void WaitForInput(std::chrono::nanoseconds timeout) override {
    ++waits;
    const Picoseconds woken = host_ + timeout.count() * 1000;
    host_ = !typed_ && keyAt_ > host_ && keyAt_ < woken ? keyAt_ : woken;
  }
  std::uint64_t FramesAlike(const DisplayState& display) const override {
    // A blinking picture: until the next turn of its 16-frame half cycle.
    return framesAlike_ == 16 ? 16 - display.frameNumber % 16 : framesAlike_;
  }

  int waits = 0;
  int presents = 0;
  Picoseconds keyQueuedAt = 0;

 private:
  Picoseconds& host_;
  Picoseconds keyAt_;
  std::uint64_t framesAlike_;
  bool typed_ = false;
};

TEST(RealTimeWakeups, APollingProgramSleepsOnceAFrame) {
  Picoseconds host = 0;
  SleepCountingPresenter presenter(host, kForEver, 1);
  Machine machine({.clock = ClockMode::RealTime}, presenter, [&] { return host; });
  OutByte(0x21, 0xFF);  // as the viewer polls: no interrupts
  while (machine.FrameCount() < 70) InByte(0x3DA);
  EXPECT_LE(presenter.waits, 71);
  EXPECT_GE(presenter.waits, 69);
  // The host is where the program is: within a frame.
  EXPECT_LT(machine.Now() - host, kFramePeriod);
  EXPECT_LE(host, machine.Now());
}

// Ticks of the BIOS by emulated time `when` (IRQ 0 at 0, then every 65536
// timer input cycles).
double TicksBy(Picoseconds when) {
  return static_cast<double>(when) * kTimerInputHz / 65536 / kSecond;
}

TEST(RealTimeWakeups, AKeyWaitSleepsUntilSomethingIsSeen) {
  const struct {
    const char* what;
    std::uint64_t framesAlike;
    int fewestWaits;
    int mostWaits;
  } cases[] = {
      {"a still picture: a wake a second", kForEver, 3, 5},
      {"blinking text: a wake at each turn", 16, 3500 / 228 - 1, 3500 / 228 + 2},
      {"a presenter that shows every frame", 1, 245, 247},
  };
  for (const auto& c : cases) {
    Picoseconds host = 0;
    SleepCountingPresenter presenter(host, 3500 * kMs, c.framesAlike);
    Machine machine({.clock = ClockMode::RealTime}, presenter, [&] { return host; });
    const bios::Key key = bios::ReadKey();
    EXPECT_EQ(key.scan, 0x1C) << c.what;
    EXPECT_GE(presenter.waits, c.fewestWaits) << c.what;
    EXPECT_LE(presenter.waits, c.mostWaits) << c.what;
    // The key came when the host typed it, with every tick and frame before.
    EXPECT_GE(presenter.keyQueuedAt, 3500 * kMs) << c.what;
    EXPECT_LT(presenter.keyQueuedAt, 3500 * kMs + kFramePeriod) << c.what;
    EXPECT_NEAR(bios::TimerTicks(), TicksBy(machine.Now()), 1.0) << c.what;
    EXPECT_EQ(machine.FrameCount(),
              (machine.Now() - kRetraceFirstLine * kLinePeriod) / kFramePeriod + 1)
        << c.what;
  }
}

int handlerRuns = 0;
void CountingTimerHandler() {
  ++handlerRuns;
}

TEST(RealTimeWakeups, AKeyWaitWakesForEveryTickOfAProgramsOwnTimerHandler) {
  Picoseconds host = 0;
  SleepCountingPresenter presenter(host, kSecond, kForEver);
  Machine machine({.clock = ClockMode::RealTime}, presenter, [&] { return host; });
  handlerRuns = 0;
  SetTimerHandler(CountingTimerHandler);
  bios::ReadKey();
  SetTimerHandler(nullptr);
  EXPECT_NEAR(handlerRuns, TicksBy(machine.Now()), 1.0);
  EXPECT_GE(presenter.waits, handlerRuns - 1);
}

}  // namespace
}  // namespace platform
