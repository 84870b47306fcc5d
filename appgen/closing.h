// The closing sequence: delivery text, the Enter prompt, the falling sweep
// and the fade of the block-letter logo under its caption.
#pragma once

#include <array>
#include <string>

namespace appgen {

inline constexpr int kLogoRows = 9;
extern const std::array<std::string, kLogoRows> Logo;

[[noreturn]] void ShowClosing();
void DrawLogo();
void DrawCaption();

}  // namespace appgen
