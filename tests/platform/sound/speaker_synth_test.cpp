#include "platform/sound/speaker_synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

constexpr int kRate = 48000;
constexpr Picoseconds kLatency = 20 * kPicosecondsPerMillisecond;
constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

std::vector<std::int16_t> Pull(SpeakerSynth& synth, std::size_t count) {
  std::vector<std::int16_t> samples(count, 123);
  // In device-sized pieces, as the sound device asks for them.
  for (std::size_t at = 0; at < count; at += 512) {
    synth.Render(samples.data() + at, std::min<std::size_t>(512, count - at));
  }
  return samples;
}

std::size_t Sounding(const std::vector<std::int16_t>& samples) {
  std::size_t n = 0;
  for (auto s : samples) n += s != 0;
  return n;
}

int RisingEdges(const std::vector<std::int16_t>& samples) {
  int n = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) n += samples[i - 1] < 0 && samples[i] > 0;
  return n;
}

TEST(SpeakerSynth, SilentUntilTheFirstChange) {
  SpeakerSynth synth(kRate, kLatency);
  EXPECT_EQ(Sounding(Pull(synth, 2048)), 0u);
}

// A burst starts one latency into the stream; its tones keep their lengths
// and frequencies exactly, whatever the emulated time stamps are.
TEST(SpeakerSynth, TonesKeepTheirLengthsAfterTheLatency) {
  SpeakerSynth synth(kRate, kLatency);
  const Picoseconds start = 5000 * kMs;
  synth.Change(start, 1000);
  synth.Change(start + 100 * kMs, 500);
  synth.Change(start + 300 * kMs, 0);
  const auto samples = Pull(synth, kRate);
  const std::size_t latency = kRate / 50;
  for (std::size_t i = 0; i < latency; ++i) ASSERT_EQ(samples[i], 0) << i;
  EXPECT_NE(samples[latency], 0);
  EXPECT_EQ(Sounding(samples), 300u * kRate / 1000);
  const std::vector<std::int16_t> first(samples.begin() + latency,
                                        samples.begin() + latency + kRate / 10);
  const std::vector<std::int16_t> second(samples.begin() + latency + kRate / 10,
                                         samples.begin() + latency + 3 * kRate / 10);
  EXPECT_NEAR(RisingEdges(first), 100, 1);
  EXPECT_NEAR(RisingEdges(second), 100, 1);
}

// After silence, or when the emulated clock has run far ahead, the next
// change starts a new burst instead of waiting for the stream to get there.
TEST(SpeakerSynth, NewBurstsReanchor) {
  SpeakerSynth synth(kRate, kLatency);
  synth.Change(0, 440);
  synth.Change(50 * kMs, 0);
  Pull(synth, kRate / 10);
  synth.Change(3600 * 1000 * kMs, 440);  // an hour later
  const auto later = Pull(synth, kRate / 10);
  EXPECT_EQ(Sounding(later), later.size() - kRate / 50);

  SpeakerSynth ahead(kRate, kLatency);
  ahead.Change(0, 440);
  ahead.Change(10'000 * kMs, 880);  // a clock jump while sounding
  const auto jumped = Pull(ahead, kRate);
  EXPECT_EQ(Sounding(jumped), jumped.size() - kRate / 50);
  const std::vector<std::int16_t> tail(jumped.end() - kRate / 2, jumped.end());
  EXPECT_NEAR(RisingEdges(tail), 440, 1);
}

TEST(SpeakerSynth, FrequenciesAboveHalfTheRateAreSilent) {
  SpeakerSynth synth(kRate, kLatency);
  synth.Change(0, 30000);
  EXPECT_EQ(Sounding(Pull(synth, 4096)), 0u);
}

}  // namespace
}  // namespace platform
