#include <algorithm>

#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace viewer {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfText = 0x1A;
// A tab whose stop (256 or more) does not fit the 8-bit column stops here.
constexpr std::uint8_t kLastTabColumn = 255;
constexpr std::uint32_t kLastSequenceRow = 25;

// What a byte does in the ground state; runs of glyphs are drawn at once.
enum ByteClass : std::uint8_t { kGlyph, kOpensEscape, kTabStop, kErases, kStops };
using ByteClasses = std::array<ByteClass, 256>;
constexpr ByteClasses MakeGroundClasses() {
  ByteClasses classes{};
  classes[kEscape] = kOpensEscape;
  classes[kTab] = kTabStop;
  classes[kFormFeed] = kErases;
  classes[kCarriageReturn] = kStops;
  classes[kEndOfText] = kStops;
  return classes;
}
constexpr ByteClasses kGroundClasses = MakeGroundClasses();

void StartSequence(AnsiInterpreter& interpreter) {
  interpreter.ParameterCharacters = 0;
  interpreter.Semicolons = 0;
  interpreter.FieldOpen = false;
  interpreter.Parameters[0] = 0;
}

void EndSequence(AnsiInterpreter& interpreter) {
  interpreter.State = InterpreterState::Ground;
}

// Parameter `index`: an empty or missing field reads 0.
std::uint32_t Parameter(const AnsiInterpreter& interpreter, std::size_t index) {
  return index < ParameterFields(interpreter) ? interpreter.Parameters[index] : 0;
}

// Counts and positions: 0 counts as 1.
std::uint32_t Count(const AnsiInterpreter& interpreter, std::size_t index) {
  return std::max<std::uint32_t>(Parameter(interpreter, index), 1);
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

// Set-attribute values 0-47 as masks on the attribute, whose bits 3 and 7
// are the bold and blink flags: 0 resets to 07h, 1 bold, 5 blink, 30-37 and
// 40-47 the fore- and background colours; 48 stands for every larger value,
// which does nothing.
struct SgrMasks {
  std::uint8_t keep = 0xFF;
  std::uint8_t set = 0;
};
constexpr std::uint32_t kSgrValues = 48;
constexpr std::array<SgrMasks, kSgrValues + 1> MakeSgrMasks() {
  // ANSI colour order (black red green yellow blue magenta cyan white) to PC colours.
  constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::array<SgrMasks, kSgrValues + 1> masks{};
  masks[0] = {0x00, 0x07};
  masks[1] = {0xFF, 0x08};
  masks[5] = {0xFF, 0x80};
  for (int i = 0; i < 8; ++i) {
    masks[30 + i] = {0xF8, kPcColour[i]};
    masks[40 + i] = {0x8F, static_cast<std::uint8_t>(kPcColour[i] << 4)};
  }
  return masks;
}
constexpr std::array<SgrMasks, kSgrValues + 1> kSgrMasks = MakeSgrMasks();

// No parameter at all reads as one 0.
void SetAttributes(const AnsiInterpreter& interpreter) {
  const std::size_t fields = ParameterFields(interpreter);
  std::uint32_t attribute = fields == 0 ? 0x07 : TextCanvas.CanvasAttribute;
  for (std::size_t i = 0; i < fields; ++i) {
    const SgrMasks masks =
        kSgrMasks[std::min<std::uint32_t>(interpreter.Parameters[i], kSgrValues)];
    attribute = (attribute & masks.keep) | masks.set;
  }
  SetAttribute(static_cast<std::uint8_t>(attribute));
}

void Command(AnsiInterpreter& interpreter, std::uint8_t final) {
  const std::uint32_t row = TextCanvas.CursorRow;
  const std::uint32_t column = TextCanvas.CursorColumn;
  switch (final) {
    case 'H':  // cursor position: row first
    case 'f': {
      const std::uint32_t toRow = std::min(Count(interpreter, 0), kLastSequenceRow);
      const std::uint32_t toColumn = std::min(Count(interpreter, 1), kCanvasColumns);
      SetCursor(static_cast<std::uint8_t>(toColumn), toRow);
      break;
    }
    case 'A': {  // cursor up: no upper bound
      const std::uint32_t n = Count(interpreter, 0);
      SetCursor(TextCanvas.CursorColumn, row > n ? row - n : 1);
      break;
    }
    case 'B':  // cursor down: never below row 25, even from further down
      SetCursor(TextCanvas.CursorColumn, std::min(row + Count(interpreter, 0), kLastSequenceRow));
      break;
    case 'C':  // cursor forward
      SetCursor(static_cast<std::uint8_t>(std::min(column + Count(interpreter, 0), kCanvasColumns)),
                row);
      break;
    case 'D': {  // cursor back
      const std::uint32_t n = Count(interpreter, 0);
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
}

// Digits and semicolons up to the byte that ends the sequence, each field
// a number as it comes; characters beyond 255 are dropped.
const std::uint8_t* ReadParameters(AnsiInterpreter& interpreter, const std::uint8_t* bytes,
                                   const std::uint8_t* end) {
  const std::uint8_t* const start = bytes;
  const std::uint8_t* const last =
      bytes +
      std::min<std::ptrdiff_t>(end - bytes, kParameterCharacters - interpreter.ParameterCharacters);
  std::uint32_t semicolons = interpreter.Semicolons;
  std::uint32_t field = interpreter.Parameters[semicolons];
  for (; bytes < last; ++bytes) {
    const std::uint32_t digit = *bytes - std::uint32_t{'0'};
    if (digit <= 9) {
      field = std::min(field * 10 + digit, kParameterLimit);
    } else if (*bytes == ';') {
      interpreter.Parameters[semicolons++] = static_cast<std::uint16_t>(field);
      field = 0;
    } else {
      break;
    }
  }
  interpreter.Parameters[semicolons] = static_cast<std::uint16_t>(field);
  interpreter.Semicolons = static_cast<std::uint8_t>(semicolons);
  if (bytes != start) {
    interpreter.FieldOpen = bytes[-1] != ';';
    interpreter.ParameterCharacters =
        static_cast<std::uint8_t>(interpreter.ParameterCharacters + (bytes - start));
  }
  // Past the 255th character they are dropped.
  while (bytes < end && (*bytes == ';' || (*bytes >= '0' && *bytes <= '9'))) ++bytes;
  return bytes;
}

}  // namespace

// The state stays in a local between bytes; an ESC [ found in the ground
// state goes straight on to its parameters.
const std::uint8_t* FeedText(AnsiInterpreter& interpreter, const std::uint8_t* bytes,
                             const std::uint8_t* end) {
  InterpreterState state = interpreter.State;
  while (bytes < end) {
    if (state == InterpreterState::Ground) {
      const std::uint8_t* run = bytes;
      while (bytes < end && kGroundClasses[*bytes] == kGlyph) ++bytes;
      if (bytes != run) {
        PutChars(run, static_cast<std::size_t>(bytes - run));
        interpreter.Drawn = true;
      }
      if (bytes == end) break;
      const ByteClass what = kGroundClasses[*bytes];
      if (what == kStops) break;
      ++bytes;
      if (what == kTabStop) {
        Tab();
        continue;
      }
      if (what == kErases) {
        Erase(interpreter);
        continue;
      }
      state = InterpreterState::Escape;
      if (bytes == end) break;
    }
    if (state == InterpreterState::Escape) {
      // ESC [ opens a sequence; ESC and any other byte vanish together,
      // but a CR or Ctrl-Z is left to the caller.
      if (kGroundClasses[*bytes] == kStops) break;
      if (*bytes++ != '[') {
        state = InterpreterState::Ground;
        continue;
      }
      StartSequence(interpreter);
      state = InterpreterState::Parameters;
    }
    bytes = ReadParameters(interpreter, bytes, end);
    if (bytes == end || kGroundClasses[*bytes] == kStops) break;
    Command(interpreter, *bytes++);
    state = InterpreterState::Ground;
  }
  interpreter.State = state;
  return bytes;
}

void FeedByte(AnsiInterpreter& interpreter, std::uint8_t byte) {
  if (kGroundClasses[byte] != kStops) {
    FeedText(interpreter, &byte, &byte + 1);
  } else if (interpreter.State == InterpreterState::Ground) {
    PutChars(&byte, 1);  // CR and Ctrl-Z are glyphs inside a line
    interpreter.Drawn = true;
  } else {
    EndSequence(interpreter);  // and the byte is consumed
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
