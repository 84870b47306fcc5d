// A real-time machine on a host clock that moves only while the presenter
// waits, with the terminal's bytes coming at set host times through the
// presenter's key stages: a lone ESC is the Esc key 100 ms after it came,
// whether the program sleeps in a BIOS key wait (the file screen, the name
// prompt, rideded) or polls the keyboard controller a frame at a time (the
// viewing), and neither wakes more often for it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "platform/terminal/keys/terminal_keys.h"

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;
constexpr Picoseconds kNever = std::numeric_limits<Picoseconds>::max();

struct Arrival {
  Picoseconds at;  // host time
  std::string bytes;
};

// Reads what has come by the host's time, as the terminal presenter does
// (on the host's timeline);
// a wait ends at the next arrival or when the key stages' limit runs out.
class ScriptedTerminal final : public Presenter {
 public:
  ScriptedTerminal(Picoseconds& host, std::vector<Arrival> arrivals)
      : host_(host), arrivals_(std::move(arrivals)) {}
  void Present(const DisplayState&) override {}
  void Poll(InputSink& sink) override {
    std::string bytes;
    while (next_ < arrivals_.size() && arrivals_[next_].at <= host_) bytes += arrivals_[next_++].bytes;
    keys_.Feed(bytes, sink.HostNow());
    keys_.Expire(sink.HostNow());
    for (auto& key : keys_.TakeEvents()) {
      if (firstKeyAt == kNever) firstKeyAt = host_;
      sink.QueueKey(key.when, key.event);
    }
  }
  void WaitForInput(std::chrono::nanoseconds timeout) override {
    ++waits;
    const Picoseconds woken = host_ + keys_.WaitLimit(timeout).count() * 1000;
    const Picoseconds arrival = next_ < arrivals_.size() ? arrivals_[next_].at : kNever;
    host_ = std::min(woken, std::max(arrival, host_));
  }
  std::uint64_t FramesAlike(const DisplayState&) const override {
    return std::numeric_limits<std::uint64_t>::max();  // a still picture
  }

  int waits = 0;
  Picoseconds firstKeyAt = kNever;  // host time

 private:
  Picoseconds& host_;
  std::vector<Arrival> arrivals_;
  std::size_t next_ = 0;
  TerminalKeys keys_;
};

const struct {
  const char* name;
  std::vector<Arrival> arrivals;
  std::uint8_t scan;
  Picoseconds keyAt;  // host time the key is handed over
} kCases[] = {
    {"a lone ESC after 0.3 s", {{300 * kMs, "\x1b"}}, 0x01, 400 * kMs},
    {"a lone ESC after 0.9 s", {{900 * kMs, "\x1b"}}, 0x01, 1000 * kMs},
    {"a lone ESC after 1.35 s", {{1350 * kMs, "\x1b"}}, 0x01, 1450 * kMs},
    {"Enter", {{300 * kMs, "\r"}}, 0x1C, 300 * kMs},
    {"Up in two reads", {{300 * kMs, "\x1b"}, {330 * kMs, "[A"}}, 0x48, 330 * kMs},
    {"an answer, then a lone ESC",
     {{200 * kMs, "\x1b[4;400;640t"}, {500 * kMs, "\x1b"}},
     0x01,
     600 * kMs},
};

TEST(KeyWait, ALoneEscEndsABiosKeyWaitAfterTheEscTimeout) {
  for (const auto& c : kCases) {
    Picoseconds host = 0;
    ScriptedTerminal terminal(host, c.arrivals);
    Machine machine({.clock = ClockMode::RealTime}, terminal, [&] { return host; });
    EXPECT_EQ(bios::ReadKey().scan, c.scan) << c.name;
    EXPECT_GE(terminal.firstKeyAt, c.keyAt) << c.name;
    EXPECT_LE(terminal.firstKeyAt, c.keyAt + kMs) << c.name;
    // A wake a second, one for each read and one when the silence ends.
    EXPECT_LE(terminal.waits, static_cast<int>(c.keyAt / kPicosecondsPerSecond) + 5) << c.name;
  }
}

TEST(KeyWait, ALoneEscReachesAPollingProgramWithinAFrameOfTheEscTimeout) {
  for (const auto& c : kCases) {
    Picoseconds host = 0;
    ScriptedTerminal terminal(host, c.arrivals);
    Machine machine({.clock = ClockMode::RealTime}, terminal, [&] { return host; });
    OutByte(0x21, 0xFF);  // as the viewing does: no interrupts, the port read
    while (InByte(0x60) != c.scan && machine.FrameCount() < 200) InByte(0x3DA);
    EXPECT_LT(machine.FrameCount(), 200u) << c.name;
    EXPECT_GE(host, c.keyAt - kFramePeriod) << c.name;
    // As Enter is seen within the frame it came in, so is Esc within the
    // frame its timeout ends in, though the machine sleeps ahead of the host.
    EXPECT_LE(host, c.keyAt + kFramePeriod) << c.name;
    // A sleep a frame, and a few for the reads.
    EXPECT_LE(terminal.waits, static_cast<int>(machine.FrameCount()) + 2 * c.arrivals.size() + 2)
        << c.name;
  }
}

}  // namespace
}  // namespace platform
