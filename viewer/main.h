// The viewer's top level: start-up, the main loop and the name prompt.
#pragma once

#include "viewer/short_string.h"

namespace viewer {

// What ReadFileName gives for Esc: "escapE" and F5h.
extern const ShortString EscapeSentinel;

// The program: every global record set to its start values, the console
// started, then RunViewer. Never returns; ends through EndProgram.
[[noreturn]] void ViewerProgram();
[[noreturn]] void RunViewer();
void ReadFileName(ShortString& name);
ShortString UpperCaseName(const ShortString& name);
bool FileExists(const ShortString& name);

}  // namespace viewer
