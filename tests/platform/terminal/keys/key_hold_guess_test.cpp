// Taps and holds of terminals without key releases, on a timeline of presses
// as an auto-repeating terminal sends them.
#include "platform/terminal/keys/key_hold_guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

// "down 0", "up 100": Down's make and break codes at milliseconds.
std::vector<std::string> Timeline(const std::vector<TimedKey>& keys) {
  std::vector<std::string> out;
  for (const TimedKey& key : keys) {
    const bool up = (key.event.scanBytes.back() & 0x80) != 0;
    out.push_back((up ? "up " : "down ") + std::to_string(key.when / kMs));
  }
  return out;
}

// Presses of Down at these milliseconds, then silence.
std::vector<TimedKey> PressAll(KeyHoldGuess& guess, const std::vector<int>& pressesMs) {
  std::vector<TimedKey> out;
  for (const int at : pressesMs) guess.Press(PcKey::Down, 0, at * kMs, out);
  guess.Expire(100'000 * kMs, out);
  return out;
}

// X's default auto-repeat: 660 ms, then every 40 ms.
std::vector<int> Hold(int start, int repeats, int delay = 660, int interval = 40) {
  std::vector<int> presses{start};
  for (int i = 0; i < repeats; ++i) presses.push_back(start + delay + i * interval);
  return presses;
}

TEST(KeyHoldGuess, ATapHoldsItsKeyAsLongAsAFingerOnAPcKey) {
  KeyHoldGuess guess;
  EXPECT_EQ(Timeline(PressAll(guess, {0})), (std::vector<std::string>{"down 0", "up 100"}));
}

TEST(KeyHoldGuess, AHoldRunsFromItsFirstRepeatToJustAfterItsLast) {
  KeyHoldGuess guess;
  std::vector<std::string> expected = {"down 0", "up 100"};
  for (int i = 0; i < 5; ++i) expected.push_back("down " + std::to_string(660 + 40 * i));
  // Until the rate is learned, 150 ms; then two intervals.
  expected.push_back("up 900");
  EXPECT_EQ(Timeline(PressAll(guess, Hold(0, 5))), expected);
  EXPECT_EQ(guess.RepeatDelay(), 660 * kMs);
  ASSERT_TRUE(guess.RepeatInterval());
  EXPECT_EQ(*guess.RepeatInterval(), 40 * kMs);

  const std::vector<TimedKey> second = PressAll(guess, Hold(5000, 3));
  EXPECT_EQ(Timeline(second).back(), "up 5820");  // 5740 + 2 x 40
}

TEST(KeyHoldGuess, ASlowRateOnceLearnedKeepsTheKeyDownBetweenRepeats) {
  KeyHoldGuess guess;
  PressAll(guess, Hold(0, 3, 500, 120));
  const std::vector<TimedKey> keys = PressAll(guess, Hold(5000, 6, 500, 120));
  const std::vector<std::string> timeline = Timeline(keys);
  EXPECT_EQ(std::count_if(timeline.begin(), timeline.end(),
                          [](const std::string& s) { return s.starts_with("up"); }),
            2);  // after the tap, after the hold
  EXPECT_EQ(timeline.back(), "up " + std::to_string(5000 + 500 + 5 * 120 + 240));
}

TEST(KeyHoldGuess, ASecondTapIsToldFromAFirstRepeat) {
  KeyHoldGuess guess;
  PressAll(guess, Hold(0, 3));  // learns 660 ms
  EXPECT_EQ(Timeline(PressAll(guess, {5000, 5300})),
            (std::vector<std::string>{"down 5000", "up 5100", "down 5300", "up 5400"}));
}

TEST(KeyHoldGuess, AnotherKeyReleasesTheHeldOne) {
  KeyHoldGuess guess;
  std::vector<TimedKey> out;
  guess.Press(PcKey::Down, 0, 0, out);
  guess.Press(PcKey::Up, 0, 50 * kMs, out);
  guess.Interrupt(60 * kMs, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].event.scanBytes, KeyUp(PcKey::Down).scanBytes);
  EXPECT_EQ(out[1].when, 50 * kMs);
  EXPECT_EQ(out[3].event.scanBytes, KeyUp(PcKey::Up).scanBytes);
  EXPECT_EQ(out[3].when, 60 * kMs);
  EXPECT_FALSE(guess.Deadline());
}

}  // namespace
}  // namespace platform
