// A terminal's colours as its terminfo entry describes them.
#pragma once

#include "platform/terminal/terminal_colour.h"

namespace platform {

// The colors number and the RGB or Tc flags of `term` (null: unset), from
// the terminfo database; an unknown terminal gives colours -1.
TerminfoColours ReadTerminfoColours(const char* term);

}  // namespace platform
