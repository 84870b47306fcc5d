// The PC speaker as samples: speaker changes stamped with emulated time in,
// a square wave out. The sound device pulls samples on its own thread and
// plays each burst of changes a small, fixed latency after it began, so the
// lengths of tones stay exact while the two clocks drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/pc/speaker.h"
#include "platform/pc/time.h"

namespace platform {

class SpeakerSynth {
 public:
  static constexpr std::int16_t kAmplitude = 4000;
  // Changes kept for the device at most; older ones are dropped first.
  static constexpr std::size_t kMaxPending = 4096;

  SpeakerSynth(int sampleRate, Picoseconds latency);

  // Program thread: never waits longer than one short lock.
  void Change(Picoseconds when, std::uint32_t frequencyHz);
  // Device thread: the next `count` samples.
  void Render(std::int16_t* samples, std::size_t count);

 private:
  void TakeDue();

  const int sampleRate_;
  const Picoseconds latency_;
  std::mutex mutex_;
  std::deque<SpeakerChange> pending_;  // guarded by mutex_
  // Device thread only.
  std::deque<SpeakerChange> taken_;
  bool anchored_ = false;
  Picoseconds anchor_ = 0;  // emulated time of sample 0 since the anchor
  double samplesSinceAnchor_ = 0;
  std::uint32_t frequencyHz_ = 0;
  double phase_ = 0;
};

}  // namespace platform
