// The PC speaker as the machine tells of it: a timeline of changes, and a
// listener (a sound output, or a test) told of each as it happens.
#pragma once

#include <cstdint>

#include "platform/pc/time.h"

namespace platform {

// One change of the PC speaker: from `when` on it sounds `frequencyHz`
// (0: silent).
struct SpeakerChange {
  Picoseconds when = 0;
  std::uint32_t frequencyHz = 0;
  bool operator==(const SpeakerChange&) const = default;
};

// Hears the PC speaker (a sound output, or a test).
class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  virtual void SpeakerChanged(Picoseconds when, std::uint32_t frequencyHz) = 0;
};

}  // namespace platform
