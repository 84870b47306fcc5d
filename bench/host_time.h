// Host-time tools for the real-time benchmarks: the process's CPU time and a
// presenter that sleeps when the machine waits, as a host presenter does.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/pc/keys.h"
#include "platform/pc/presenter.h"

namespace bench {

using HostClock = std::chrono::steady_clock;

// User plus system time of the whole process so far.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Shows nothing and sleeps through the machine's waits; given a delay, it
// hands over Enter once that much host time has passed.
class SleepingPresenter final : public platform::Presenter {
 public:
  SleepingPresenter() = default;
  explicit SleepingPresenter(std::chrono::milliseconds keyAfter)
      : keyAt_(HostClock::now() + keyAfter) {}
  void Present(const platform::DisplayState&) override {}
  void Poll(platform::InputSink& sink) override {
    if (keyAt_ && !sent_ && HostClock::now() >= *keyAt_) {
      sent_ = true;
      sink.QueueKey(sink.Now(), platform::KeyDown(platform::PcKey::Enter));
    }
  }
  void WaitForInput(std::chrono::nanoseconds timeout) override {
    if (keyAt_) timeout = std::min<std::chrono::nanoseconds>(timeout, *keyAt_ - HostClock::now());
    std::this_thread::sleep_for(timeout);
  }

 private:
  std::optional<HostClock::time_point> keyAt_;
  bool sent_ = false;
};

}  // namespace bench
