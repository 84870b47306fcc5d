// The fonts SAUCE records name (TInfoS) that we draw: the IBM adapters' ROM
// fonts of fonts-pc.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/frame/font_system.h"

namespace tools {

// The font of files whose record names none, or one we don't have.
inline constexpr std::string_view kDefaultFontName = "IBM VGA";
// The names --font takes, as the usage text lists them.
inline constexpr std::string_view kFontNames = "IBM VGA, IBM VGA50, IBM EGA, IBM EGA43";

// A SAUCE font name we draw: "IBM VGA" (8 x 16), "IBM EGA" (8 x 14),
// "IBM VGA50" and "IBM EGA43" (the 8 x 8 of the 50- and 43-line modes), each
// also with its code page, 437, after a space; case and surrounding blanks
// don't count. Empty for another name (an Amiga font, another code page).
std::optional<platform::PcFont> PcFontNamed(std::string_view name);

// What a picture of a file whose record names `name` is drawn with: the
// name itself written as above, or IBM VGA.
std::string DrawnFontName(std::string_view name);

}  // namespace tools
