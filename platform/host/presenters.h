// Makers of the host presenters, each in its own file; the program runner
// picks one. Each returns nullptr where its host is missing.
#pragma once

#include <memory>

#include "platform/pc/presenter.h"

namespace platform {

// Standard input and output are a terminal.
std::unique_ptr<Presenter> MakeTerminalPresenter();
// A display is available (SDL2 window).
std::unique_ptr<Presenter> MakeWindowPresenter();
// The computer's sound device (SDL2 audio), or nullptr when it has none.
std::unique_ptr<SpeakerListener> MakeSoundOutput();

}  // namespace platform
