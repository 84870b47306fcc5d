// The file screen: the picture on rows 1-14, a window of ten FileList entries
// on rows 15-24 browsed with the cursor keys, the double line on row 25; and
// the exit sequence that Esc there runs.
#pragma once

#include <cstdint>

#include "viewer/filelist.h"

namespace viewer {

// Browse commands: an extended key's scan code becomes 1-6 (0 when unlisted);
// any other key code is taken as it is, so Ctrl+A to Ctrl+F give 1-6 too.
enum BrowseCommandValue : std::uint8_t {
  kCommandNone = 0,
  kCommandUp = 1,
  kCommandDown = 2,
  kCommandPageDown = 3,
  kCommandPageUp = 4,
  kCommandHome = 5,
  kCommandEnd = 6,
  kCommandEnter = 13,
  kCommandEsc = 27,
};

// One pass: draw, and with browse not 0 collect the list, browse until Enter
// or Esc and free the list; Esc ends the program through ExitViewer. The
// pass that only draws leaves the list rows blank, so it reads no directory.
void ShowFileScreen(std::uint8_t browse);
void BrowseFileList(const FileList& list, std::uint8_t& browseCommand, std::uint8_t browse);
// Clamps topIndex to 1 .. count - 9 and draws entries topIndex .. topIndex + 9 on rows 15-24.
void DrawListWindow(const FileList& list, std::int16_t& topIndex);
[[noreturn]] void ExitViewer();
void ShowCredits();

}  // namespace viewer
