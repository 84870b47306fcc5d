// The viewing sequence: one ANSI file full-screen, scrolled one scan line at
// a time, fast while Up or Down is held and slowly back and forth otherwise.
#pragma once

#include <cstdint>

#include "viewer/short_string.h"

namespace viewer {

// The one global file name: written by the prompt (main.h), read by ViewFile.
extern ShortString ViewFileName;

// Scan codes the scroll loop steers by (make codes).
inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanDown = 0x50;

// Scan-line position of the top of the screen within the canvas.
extern std::uint16_t ScrollPosition;
// A scan code: Down moves down, Up moves up, Esc ends the loop, others stand.
extern std::uint8_t ScrollDirection;

// Program-start values of the two above.
void InitViewing();
// Shows the file named by ViewFileName; hands back a cleared 9-dot screen at
// start address 0 with the cursor shown, the palette black, interrupts on.
void ViewFile();
// One step of the scroll loop: a key step while Down, Up or Esc is the latest
// scan code, an automatic step otherwise.
void ScrollStep();
// (HighestRow - 25) x 16, with HighestRow taken as at most 200; 0 for a file
// of 25 rows or fewer.
std::uint16_t MaxScrollPosition();
// 40 horizontal periods.
void WaitScrollTick();

}  // namespace viewer
