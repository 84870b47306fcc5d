// The terminal's bytes through both stages, replies and keys, on emulated
// time: whichever stage holds a lone ESC, it is the Esc key once the Esc
// timeout has passed, and a wait for input wakes then.
#include "platform/terminal/keys/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;
constexpr Picoseconds kTimeout = TerminalInput::kEscTimeout;

// "01 at 100": the scan code of each BIOS key and when it came.
std::vector<std::string> Presses(const std::vector<TimedKey>& keys) {
  std::vector<std::string> presses;
  for (const auto& key : keys) {
    if (!key.event.biosKey) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%02x at %lld", *key.event.biosKey >> 8,
                  static_cast<long long>(key.when / kMs));
    presses.emplace_back(text);
  }
  return presses;
}

TEST(TerminalKeys, AHeldEscIsTheEscKeyOnceTheTimeoutHasPassed) {
  struct Timed {
    Picoseconds at;
    std::string bytes;
  };
  const struct {
    const char* name;
    std::vector<Timed> input;
    std::vector<std::string> presses;
    int areaWidth;
  } cases[] = {
      {"a lone ESC", {{0, "\x1b"}}, {"01 at 100"}, 0},
      {"ESC after a key", {{0, "a\x1b"}}, {"1e at 0", "01 at 100"}, 0},
      {"ESC [ and silence: a broken sequence", {{0, "\x1b["}}, {}, 0},
      {"an answer split 50 ms apart", {{0, "\x1b[4;7"}, {50 * kMs, ";104t"}}, {}, 104},
      {"Esc, and an answer after the timeout",
       {{0, "\x1b"}, {150 * kMs, "\x1b[4;7;104t"}},
       {"01 at 100"},
       104},
      {"alt-x 50 ms apart", {{0, "\x1b"}, {50 * kMs, "x"}}, {"2d at 50"}, 0},
      {"an arrow over a slow link", {{0, "\x1b"}, {40 * kMs, "["}, {80 * kMs, "A"}}, {"48 at 80"}, 0},
  };
  for (const auto& c : cases) {
    TerminalKeys keys;
    std::vector<TimedKey> events;
    // As a presenter does: bytes read, then the silences ended, polling
    // every millisecond.
    std::size_t next = 0;
    for (Picoseconds now = 0; now <= 1000 * kMs; now += kMs) {
      if (next < c.input.size() && c.input[next].at == now) keys.Feed(c.input[next++].bytes, now);
      keys.Expire(now);
      for (auto& key : keys.TakeEvents()) events.push_back(std::move(key));
    }
    EXPECT_EQ(Presses(events), c.presses) << c.name;
    EXPECT_EQ(keys.Replies().AreaWidth(), c.areaWidth) << c.name;
  }
}

TEST(TerminalKeys, AWaitWakesWhenAHeldEscTimesOut) {
  using std::chrono::milliseconds;
  constexpr milliseconds kLong(1000);
  TerminalKeys keys;
  keys.Feed("\x1b", 0);
  keys.Expire(0);
  EXPECT_TRUE(keys.Replies().Holding()) << "an ESC could begin an answer";
  EXPECT_EQ(keys.NextDeadline(), kTimeout);
  EXPECT_EQ(keys.WaitLimit(kLong), milliseconds(100));
  EXPECT_EQ(keys.WaitLimit(kLong), kLong) << "no second cut before emulated time moves";
  keys.Expire(40 * kMs);
  EXPECT_TRUE(keys.TakeEvents().empty());
  EXPECT_EQ(keys.WaitLimit(kLong), milliseconds(60));
  EXPECT_EQ(keys.WaitLimit(milliseconds(10)), milliseconds(10)) << "a shorter wait stays";
  keys.Expire(kTimeout);
  EXPECT_EQ(Presses(keys.TakeEvents()), std::vector<std::string>{"01 at 100"});

  // Bytes read after a silence longer than the timeout end it first.
  TerminalKeys late;
  late.Feed("\x1b", 0);
  late.Expire(0);
  late.Feed("x", 120 * kMs);
  EXPECT_EQ(Presses(late.TakeEvents()), (std::vector<std::string>{"01 at 120", "2d at 120"}));

  TerminalKeys quiet;
  quiet.Expire(0);
  EXPECT_EQ(quiet.NextDeadline(), std::nullopt);
  EXPECT_EQ(quiet.WaitLimit(kLong), kLong);
}

}  // namespace
}  // namespace platform
