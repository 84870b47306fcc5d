#include "platform/terminal/tty/terminal_terminfo.h"

#include <unistd.h>

// Last: term.h defines lower-case macros (columns, lines, ...).
#include <curses.h>
#include <term.h>

namespace platform {

TerminfoColours ReadTerminfoColours(const char* term) {
  TerminfoColours found;
  if (term == nullptr || *term == '\0') return found;
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != OK) return found;
  const int number = tigetnum(const_cast<char*>("colors"));
  found.colours = number >= 0 ? number : 0;
  // Extended booleans: RGB is ncurses' name, Tc tmux's.
  // RGB may be a number of bits a component instead.
  found.direct = tigetflag(const_cast<char*>("RGB")) > 0 ||
                 tigetnum(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
  del_curterm(cur_term);
  return found;
}

}  // namespace platform
