// Finding the window's font on the host.
#pragma once

#include <optional>
#include <string>

#include "platform/font_psf.h"

namespace platform {

// The font named by DADODEZI_FONT, or else console-data's default8x16.psf.gz.
// Without a usable one, `error` is a message for the user naming the package.
std::optional<Font> LoadSystemFont(std::string& error);

}  // namespace platform
