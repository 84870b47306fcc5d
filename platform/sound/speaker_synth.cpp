#include "platform/sound/speaker_synth.h"

namespace platform {

namespace {

// Changes further ahead of the stream than this mean the emulated clock ran
// ahead (a jump, or virtual time): the stream catches up at once.
constexpr Picoseconds kMaxAhead = 250 * kPicosecondsPerMillisecond;

}  // namespace

SpeakerSynth::SpeakerSynth(int sampleRate, Picoseconds latency)
    : sampleRate_(sampleRate), latency_(latency) {}

void SpeakerSynth::Change(Picoseconds when, std::uint32_t frequencyHz) {
  const std::lock_guard lock(mutex_);
  if (pending_.size() == kMaxPending) pending_.pop_front();
  pending_.push_back({when, frequencyHz});
}

void SpeakerSynth::TakeDue() {
  const std::lock_guard lock(mutex_);
  while (!pending_.empty()) {
    taken_.push_back(pending_.front());
    pending_.pop_front();
  }
  while (taken_.size() > kMaxPending) taken_.pop_front();
}

void SpeakerSynth::Render(std::int16_t* samples, std::size_t count) {
  TakeDue();
  const double picosecondsPerSample = static_cast<double>(kPicosecondsPerSecond) / sampleRate_;
  auto now = [&] {
    return anchor_ + static_cast<Picoseconds>(samplesSinceAnchor_ * picosecondsPerSample);
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (!taken_.empty() && (!anchored_ || taken_.front().when > now() + kMaxAhead)) {
      // A new burst: it starts one latency from here.
      anchored_ = true;
      anchor_ = taken_.front().when - latency_;
      samplesSinceAnchor_ = 0;
    }
    while (!taken_.empty() && taken_.front().when <= now()) {
      frequencyHz_ = taken_.front().frequencyHz;
      taken_.pop_front();
    }
    if (frequencyHz_ == 0 || frequencyHz_ * 2 >= static_cast<std::uint32_t>(sampleRate_)) {
      samples[i] = 0;
      phase_ = 0;
    } else {
      samples[i] = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      phase_ += static_cast<double>(frequencyHz_) / sampleRate_;
      if (phase_ >= 1) phase_ -= 1;
    }
    samplesSinceAnchor_ += 1;
    // Silent with nothing pending: the next change starts a new burst.
    if (frequencyHz_ == 0 && taken_.empty()) anchored_ = false;
  }
}

}  // namespace platform
