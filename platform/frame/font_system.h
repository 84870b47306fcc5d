// Finding the window's font on the host.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/frame/font_psf.h"

namespace platform {

// The font named by DADODEZI_FONT, or else console-data's default8x16.psf.gz.
// Without a usable one, `error` is a message for the user naming the package.
std::optional<Font> LoadSystemFont(std::string& error);

// The same search over given places: `chosen` (may be null) wins outright,
// else the first usable font of `systemPaths`.
std::optional<Font> FindFont(const char* chosen, std::span<const char* const> systemPaths,
                             std::string& error);

}  // namespace platform
