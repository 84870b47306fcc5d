// The window presenter (SDL2), for the program runner; nullptr when there is
// no display.
#pragma once

#include <memory>

#include "platform/pc/presenter.h"

namespace platform {

std::unique_ptr<Presenter> MakeWindowPresenter();

}  // namespace platform
