// The terminal presenter, for the program runner; nullptr unless standard
// input and output are a terminal.
#pragma once

#include <memory>

#include "platform/pc/presenter.h"

namespace platform {

std::unique_ptr<Presenter> MakeTerminalPresenter();

}  // namespace platform
