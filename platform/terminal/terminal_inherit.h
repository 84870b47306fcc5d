// The screen a program inherits, read back from the terminal where it lets
// us: inside tmux, the pane's text with its colours.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Text as `tmux capture-pane -p -e` gives it (lines of UTF-8 with SGR colour
// sequences) into the first 80 x 25 cells of text memory: characters in code
// page 437 ('?' where it has none), colours as the nearest of the 16 PC text
// colours. Cells the text leaves out are blank in light grey on black.
void ParseCapturedScreen(std::string_view text, std::uint8_t* textMemory);

// Reads this tmux pane and its cursor (0-based, within 80 x 25); false
// outside tmux or when tmux does not answer.
bool InheritTmuxScreen(std::uint8_t* textMemory, std::uint8_t& cursorRow,
                       std::uint8_t& cursorColumn);

}  // namespace platform
