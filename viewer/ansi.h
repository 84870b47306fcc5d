// ANSI art into the TextCanvas: the escape interpreter (ESC [ with the finals
// H f A B C D J m s u, plus ESC, TAB and form feed) and the file loader.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/short_string.h"

namespace viewer {

enum class InterpreterState : std::uint8_t { Ground = 0, Escape = 1, Parameters = 2 };

inline constexpr std::uint32_t kParameterCharacters = 255;  // more are dropped
// Values beyond this read as this; every command clamps far below it.
inline constexpr std::uint32_t kParameterLimit = 65535;

// The parameters of the open sequence, read as their characters come:
// fields end at semicolons, a field after the last semicolon counts once it
// has a digit (so a trailing semicolon adds none), and an empty field reads
// 0. The cursor commands read only the first two fields; the set-attribute
// values are kept as what they do to the attribute, composed.
struct SequenceParameters {
  std::uint16_t characters = 0;  // digits and semicolons taken, at most 255
  std::uint16_t fields = 0;      // fields ended so far
  std::uint32_t field = 0;       // the one being read
  bool fieldOpen = false;        // a digit since the last semicolon
  std::uint16_t first = 0, second = 0;
  std::uint8_t keep = 0xFF, set = 0;  // attribute := attribute & keep | set
};

// One per load. Fresh from AnsiInterpreter{}: ground state, nothing saved.
struct AnsiInterpreter {
  InterpreterState State = InterpreterState::Ground;
  SequenceParameters Parameters;  // while in the parameters state
  // ESC [ u before any ESC [ s goes home.
  std::uint8_t SavedColumn = 1;
  std::uint8_t SavedRow = 1;  // the row mod 256
  // Whether a cell may have been written since the last erase, so that a
  // flood of erases costs no more than the cursor move it amounts to.
  bool Drawn = true;
};

void FeedByte(AnsiInterpreter& interpreter, std::uint8_t byte);
// FeedByte for each byte up to the first CR or Ctrl-Z (which the loader
// takes as line and text ends); returns where it stopped. The byte at `end`
// must be readable and a CR or Ctrl-Z: it ends every scan.
const std::uint8_t* FeedText(AnsiInterpreter& interpreter, const std::uint8_t* bytes,
                             const std::uint8_t* end);
// The line end: column 1 of the next row, in whatever state the sequence is.
void EndLine(AnsiInterpreter& interpreter);
// FeedByte for each byte, then EndLine.
void FeedLine(AnsiInterpreter& interpreter, std::string_view line);

// Renders one file into a cleared canvas in one forward pass, HighestRow
// counted afresh; attributes carry over from the file before. A file that
// cannot be opened renders as an empty one. Reports nothing.
void LoadAnsiFile(const ShortString& name);

}  // namespace viewer
