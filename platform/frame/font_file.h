// A font file of either kind the frame builder draws with: a Linux console
// font (PSF1 or PSF2, plain or gzipped) or a TrueType pixel font, told apart
// by their first bytes.
#pragma once

#include <optional>
#include <string>

#include "platform/frame/font.h"

namespace platform {

// On failure `error` names the file and says why.
std::optional<Font> LoadFontFile(const std::string& path, std::string& error);

}  // namespace platform
