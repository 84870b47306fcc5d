// The computer's sound device (SDL2 audio) as a speaker listener, for the
// program runner; nullptr when it has none.
#pragma once

#include <memory>

#include "platform/pc/speaker.h"

namespace platform {

std::unique_ptr<SpeakerListener> MakeSoundOutput();

}  // namespace platform
