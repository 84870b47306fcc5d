// The viewer's console: the 80 x 25 colour text page with a cursor and a
// current attribute, written at the cursor, and the BIOS keyboard read one
// key code at a time.
#pragma once

#include <cstdint>

#include "viewer/short_string.h"

namespace viewer {

// Console state; lives for the whole run.
extern std::uint8_t ConsoleAttr;
extern std::uint8_t StartAttr;
extern std::uint16_t VideoMode;  // BIOS mode, + 100h with more than 25 rows
extern bool DirectVideo;

// Start-up before the viewer's own code: reads the mode (sets 3 unless it is
// 7 or 0-3), records VideoMode, takes StartAttr and ConsoleAttr from the cell
// under the cursor (blink cleared), whole-screen window, direct video.
void InitConsole();

void MoveCursor(std::uint8_t column, std::uint8_t row);  // 1-based; outside: ignored
std::uint8_t ConsoleColumn();
std::uint8_t ConsoleRow();
void ClearConsole();
void ClearToLineEnd();
void SetTextColour(std::uint8_t colour);
void SetTextBackground(std::uint8_t colour);
void WriteChar(std::uint8_t character);
void WriteText(const ShortString& text);
// The characters as glyphs, control codes too (a file name may hold any
// byte): nothing in the text moves the cursor but the writing itself.
void WriteGlyphs(const ShortString& text);
void WriteLine();
// Character code; 0 then the scan code on the next call for keys without one.
std::uint8_t GetKey();
void DelayMs(std::uint16_t milliseconds);
void SetTextMode(std::uint16_t mode);
[[noreturn]] void EndProgram(std::uint8_t exitCode);

}  // namespace viewer
