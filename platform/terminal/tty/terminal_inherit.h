// The screen a program inherits, read back from the terminal where it lets
// us: inside tmux, the pane's text with its colours.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Reads this tmux pane as `tmux capture-pane -p -e` gives it (lines of UTF-8
// with SGR colour sequences) and its cursor (0-based, within 80 x 25); false
// outside tmux or when tmux does not answer.
bool ReadTmuxPane(std::string& text, std::uint8_t& cursorRow, std::uint8_t& cursorColumn);

}  // namespace platform
