// ANSI art into the TextCanvas: the escape interpreter (ESC [ with the finals
// H f A B C D J m s u, plus ESC, TAB and form feed) and the file loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/short_string.h"

namespace viewer {

enum class InterpreterState : std::uint8_t { Ground = 0, Escape = 1, Parameters = 2 };

inline constexpr std::uint8_t kParameterCharacters = 255;  // more are dropped
// Values beyond this read as this; every command clamps far below it.
inline constexpr std::uint32_t kParameterLimit = 65535;

// One per load. Fresh from AnsiInterpreter{}: ground state, nothing saved.
struct AnsiInterpreter {
  InterpreterState State = InterpreterState::Ground;
  // The parameters, turned into numbers as their digits come: Parameters[i]
  // is field i, fields end at semicolons; the field after the last semicolon
  // counts only once it has a digit, so a trailing semicolon adds none.
  std::uint8_t ParameterCharacters = 0;  // digits and semicolons taken
  std::uint8_t Semicolons = 0;
  bool FieldOpen = false;  // a digit since the last semicolon
  std::array<std::uint16_t, kParameterCharacters + 1> Parameters{};
  // ESC [ u before any ESC [ s goes home.
  std::uint8_t SavedColumn = 1;
  std::uint8_t SavedRow = 1;  // the row mod 256
  // Whether a cell may have been written since the last erase, so that a
  // flood of erases costs no more than the cursor move it amounts to.
  bool Drawn = true;
};

void FeedByte(AnsiInterpreter& interpreter, std::uint8_t byte);
// FeedByte for each byte up to the first CR or Ctrl-Z (which the loader
// takes as line and text ends); returns where it stopped.
const std::uint8_t* FeedText(AnsiInterpreter& interpreter, const std::uint8_t* bytes,
                             const std::uint8_t* end);
// The line end: column 1 of the next row, in whatever state the sequence is.
void EndLine(AnsiInterpreter& interpreter);
// FeedByte for each byte, then EndLine.
void FeedLine(AnsiInterpreter& interpreter, std::string_view line);
// The number of parameters the open sequence has so far.
inline std::size_t ParameterFields(const AnsiInterpreter& interpreter) {
  return std::size_t{interpreter.Semicolons} + (interpreter.FieldOpen ? 1 : 0);
}

// Renders one file into a cleared canvas in one forward pass, HighestRow
// counted afresh; attributes carry over from the file before. A file that
// cannot be opened renders as an empty one. Reports nothing.
void LoadAnsiFile(const ShortString& name);

}  // namespace viewer
