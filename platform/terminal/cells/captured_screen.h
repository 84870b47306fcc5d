// A terminal's screen as text with colour sequences, put into text memory:
// how a program inherits what tmux showed before it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Text as `tmux capture-pane -p -e` gives it (lines of UTF-8 with SGR colour
// sequences) into the first 80 x 25 cells of text memory: characters in code
// page 437 ('?' where it has none), colours as the nearest of the 16 PC text
// colours. Cells the text leaves out are blank in light grey on black.
void ParseCapturedScreen(std::string_view text, std::uint8_t* textMemory);

}  // namespace platform
