// Start, clock waits and every way out of the program.
#include <cmath>
#include <string>

#include "appgen/console.h"
#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/pc/pc.h"

namespace appgen {

namespace {

// The timer's 1,193,180 Hz input divided by 65536.
constexpr double kTicksPerSecond = 18.20648193359375;

}  // namespace

void StartConsole() {
  CurrentAttribute = 7;
  const platform::bios::CursorPlace place = platform::bios::CursorPosition();
  // The BIOS counts rows and columns from 0, the console from 1. The limits below keep later cell
  // writes on the 80 x 25 screen.
  CursorRow = place.row + 1;
  CursorColumn = place.column + 1;
  if (CursorRow > kScreenRows) CursorRow = kScreenRows;
  if (CursorColumn > kScreenColumns) CursorColumn = kScreenColumns;
  platform::dos::TakeOverCriticalErrors();
  StartTones();
}

// Doesn't wait for queued tones as StopProgram does: WaitForTones calls back here through
// WaitBriefly.
void CheckCtrlBreak() {
  if (!platform::bios::CtrlBreakSeen()) return;
  QuietTones();
  platform::dos::CloseAllFiles();
  platform::ExitProgram(kCtrlBreakExitCode);
}

// Counts changes of the BIOS tick count, so the first tick may be partial.
void Delay(double seconds) {
  // One second is 18.2 ticks, rounded to 18. Anything under half a tick returns at once.
  const long ticks = std::lround(seconds * kTicksPerSecond);
  std::uint32_t last = platform::bios::TimerTicks();
  for (long seen = 0; seen < ticks;) {
    WaitBriefly();
    const std::uint32_t now = platform::bios::TimerTicks();
    // Tests for a change, not an increase, so the count's return to 0 at midnight passes as a tick
    // too.
    if (now != last) {
      ++seen;
      last = now;
    }
  }
}

void StopProgram(std::uint8_t exitCode) {
  // Must come before QuietTones, which removes the timer handler and empties the queue, cutting
  // off whatever still sounds.
  WaitForTones();
  QuietTones();
  platform::dos::CloseAllFiles();
  platform::ExitProgram(exitCode);
}

void ErrorReport(int errorNumber, int statement) {
  // Set directly and not through SetColour, which itself ends in ErrorReport when it fails.
  CurrentAttribute = 7;
  NewLine();
  PrintLine("Error " + std::to_string(errorNumber) + " in line " + std::to_string(statement));
  StopProgram(static_cast<std::uint8_t>(errorNumber));
}

}  // namespace appgen
