// A terminal's colours as its terminfo entry describes them.
#pragma once

namespace platform {

// What the terminfo entry of a terminal says about its colours.
struct TerminfoColours {
  int colours = -1;     // the colors capability; -1 without an entry
  bool direct = false;  // RGB or Tc: 24-bit colour through SGR 38;2 and 48;2
};

// The colors number and the RGB or Tc flags of `term` (null: unset), from
// the terminfo database; an unknown terminal gives colours -1.
TerminfoColours ReadTerminfoColours(const char* term);

}  // namespace platform
