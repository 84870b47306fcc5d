#include <algorithm>

#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace viewer {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kFormFeed = 0x0C;
// Values beyond this read as this; every command clamps far below it.
constexpr std::uint32_t kParameterLimit = 65535;
// A tab whose stop (256 or more) does not fit the 8-bit column stops here.
constexpr std::uint8_t kLastTabColumn = 255;
constexpr std::uint32_t kLastSequenceRow = 25;

void EndSequence(AnsiInterpreter& interpreter) {
  interpreter.State = InterpreterState::Ground;
  interpreter.ParameterString.length = 0;
  interpreter.ParameterStart = 0;
}

bool ParametersLeft(const AnsiInterpreter& interpreter) {
  return interpreter.ParameterStart < interpreter.ParameterString.length;
}

std::uint32_t TakeCount(AnsiInterpreter& interpreter) {
  return std::max<std::uint32_t>(TakeParameter(interpreter), 1);
}

void Erase(AnsiInterpreter& interpreter) {
  if (interpreter.Drawn) {
    ClearCanvas();
    interpreter.Drawn = false;
  } else {
    TextCanvas.CursorColumn = 1;
    TextCanvas.CursorRow = 1;
  }
}

void Tab() {
  const std::uint32_t stop = (TextCanvas.CursorColumn / 8u + 1u) * 8u;
  SetCursor(static_cast<std::uint8_t>(std::min<std::uint32_t>(stop, kLastTabColumn)),
            TextCanvas.CursorRow);
}

// ANSI colour order (black red green yellow blue magenta cyan white) to PC colours.
constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void SetAttributes(AnsiInterpreter& interpreter) {
  if (!ParametersLeft(interpreter)) {
    BoldOff(), BlinkOff(), SetForeground(7), SetBackground(0);
    return;
  }
  while (ParametersLeft(interpreter)) {
    const std::uint32_t n = TakeParameter(interpreter);
    if (n == 0) {
      BoldOff(), BlinkOff(), SetForeground(7), SetBackground(0);
    } else if (n == 1) {
      BoldOn();
    } else if (n == 5) {
      BlinkOn();
    } else if (n >= 30 && n <= 37) {
      SetForeground(kPcColour[n - 30]);
    } else if (n >= 40 && n <= 47) {
      SetBackground(kPcColour[n - 40]);
    }
  }
}

void Command(AnsiInterpreter& interpreter, std::uint8_t final) {
  const std::uint32_t row = TextCanvas.CursorRow;
  const std::uint32_t column = TextCanvas.CursorColumn;
  switch (final) {
    case 'H':  // cursor position
    case 'f': {
      const std::uint32_t toRow = std::min(TakeCount(interpreter), kLastSequenceRow);
      const std::uint32_t toColumn = std::min(TakeCount(interpreter), kCanvasColumns);
      SetCursor(static_cast<std::uint8_t>(toColumn), toRow);
      break;
    }
    case 'A': {  // cursor up: no upper bound
      const std::uint32_t n = TakeCount(interpreter);
      SetCursor(TextCanvas.CursorColumn, row > n ? row - n : 1);
      break;
    }
    case 'B': {  // cursor down: never below row 25, even from further down
      const std::uint32_t n = TakeCount(interpreter);
      SetCursor(TextCanvas.CursorColumn, std::min(row + n, kLastSequenceRow));
      break;
    }
    case 'C': {  // cursor forward
      const std::uint32_t n = TakeCount(interpreter);
      SetCursor(static_cast<std::uint8_t>(std::min(column + n, kCanvasColumns)), row);
      break;
    }
    case 'D': {  // cursor back
      const std::uint32_t n = TakeCount(interpreter);
      SetCursor(static_cast<std::uint8_t>(column > n ? column - n : 1), row);
      break;
    }
    case 'J':  // erase, whatever the parameter
      Erase(interpreter);
      break;
    case 'm':  // set attributes
      SetAttributes(interpreter);
      break;
    case 's':  // save cursor
      interpreter.SavedColumn = TextCanvas.CursorColumn;
      interpreter.SavedRow = static_cast<std::uint8_t>(row & 0xFF);
      break;
    case 'u':  // restore cursor
      SetCursor(interpreter.SavedColumn, interpreter.SavedRow);
      break;
    default:  // anything else just ends the sequence
      break;
  }
  EndSequence(interpreter);
}

}  // namespace

// The first parameter of the string: its digits up to the first semicolon,
// which goes with it; an empty field reads 0, and so does an empty string.
// Hence a trailing semicolon adds no parameter and 1;;5 gives 1, 0, 5.
std::uint32_t TakeParameter(AnsiInterpreter& interpreter) {
  const ShortString& text = interpreter.ParameterString;
  std::uint32_t value = 0;
  std::size_t at = interpreter.ParameterStart;
  for (; at < text.length && text.chars[at] != ';'; ++at) {
    value = std::min(value * 10 + (text.chars[at] - '0'), kParameterLimit);
  }
  if (at < text.length) ++at;  // the semicolon
  interpreter.ParameterStart = static_cast<std::uint8_t>(at);
  return value;
}

void FeedByte(AnsiInterpreter& interpreter, std::uint8_t byte) {
  switch (interpreter.State) {
    case InterpreterState::Ground:
      if (byte == kEscape) {
        interpreter.State = InterpreterState::Escape;
      } else if (byte == kTab) {
        Tab();
      } else if (byte == kFormFeed) {
        Erase(interpreter);
      } else {
        PutChar(byte);
        interpreter.Drawn = true;
      }
      break;
    case InterpreterState::Escape:
      // ESC [ opens a sequence; ESC and any other byte vanish together.
      if (byte == '[') {
        interpreter.State = InterpreterState::Parameters;
        interpreter.ParameterString.length = 0;
        interpreter.ParameterStart = 0;
      } else {
        interpreter.State = InterpreterState::Ground;
      }
      break;
    case InterpreterState::Parameters:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        interpreter.ParameterString.Append(byte);  // dropped beyond 255
      } else {
        Command(interpreter, byte);
      }
      break;
  }
}

// An open sequence stays open across the line end.
void EndLine(AnsiInterpreter&) {
  static const ShortString kEmpty;
  PutLine(kEmpty);
}

void FeedLine(AnsiInterpreter& interpreter, std::string_view line) {
  for (char c : line) FeedByte(interpreter, static_cast<std::uint8_t>(c));
  EndLine(interpreter);
}

}  // namespace viewer
