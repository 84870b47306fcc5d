// ANSI art into the TextCanvas: the escape interpreter (ESC [ with the finals
// H f A B C D J m s u, plus ESC, TAB and form feed) and the file loader.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/short_string.h"

namespace viewer {

enum class InterpreterState : std::uint8_t { Ground = 0, Escape = 1, Parameters = 2 };

// One per load. Fresh from AnsiInterpreter{}: ground state, nothing saved.
struct AnsiInterpreter {
  InterpreterState State = InterpreterState::Ground;
  ShortString ParameterString;      // digits and semicolons, at most 255
  std::uint8_t ParameterStart = 0;  // TakeParameter reads from here on
  // ESC [ u before any ESC [ s goes home.
  std::uint8_t SavedColumn = 1;
  std::uint8_t SavedRow = 1;  // the row mod 256
  // Whether a cell may have been written since the last erase, so that a
  // flood of erases costs no more than the cursor move it amounts to.
  bool Drawn = true;
};

void FeedByte(AnsiInterpreter& interpreter, std::uint8_t byte);
// The line end: column 1 of the next row, in whatever state the sequence is.
void EndLine(AnsiInterpreter& interpreter);
// FeedByte for each byte, then EndLine.
void FeedLine(AnsiInterpreter& interpreter, std::string_view line);
// Takes the first parameter off the parameter string (see ansi_interpreter.cpp).
std::uint32_t TakeParameter(AnsiInterpreter& interpreter);

// Renders one file into a cleared canvas in one forward pass, HighestRow
// counted afresh; attributes carry over from the file before. A file that
// cannot be opened renders as an empty one. Reports nothing.
void LoadAnsiFile(const ShortString& name);

}  // namespace viewer
