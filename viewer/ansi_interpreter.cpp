#include <algorithm>
#include <array>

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

// A field is complete: the first two are kept, and every one composed into
// the attribute masks, (a & k1 | s1) & k2 | s2 = a & (k1 & k2) | (s1 & k2 | s2).
[[gnu::always_inline]] inline void EndField(SequenceParameters& parameters) {
  const auto value = static_cast<std::uint16_t>(parameters.field);
  if (parameters.fields == 0) parameters.first = value;
  if (parameters.fields == 1) parameters.second = value;
  const SgrMasks masks = kSgrMasks[std::min(parameters.field, kSgrValues)];
  parameters.keep &= masks.keep;
  parameters.set = static_cast<std::uint8_t>((parameters.set & masks.keep) | masks.set);
  ++parameters.fields;
  parameters.field = 0;
}

// Digits and semicolons from `bytes` on, up to `last` when bounded; the byte
// after the text (a CR or Ctrl-Z) stops it anyway.
template <bool kBounded>
[[gnu::always_inline]] inline const std::uint8_t* ScanParameters(SequenceParameters& parameters,
                                                                 const std::uint8_t* bytes,
                                                                 const std::uint8_t* last) {
  for (; !kBounded || bytes != last; ++bytes) {
    const std::uint32_t digit = *bytes - std::uint32_t{'0'};
    if (digit <= 9) {
      parameters.field = std::min(parameters.field * 10 + digit, kParameterLimit);
      parameters.fieldOpen = true;
    } else if (*bytes == ';') {
      EndField(parameters);
      parameters.fieldOpen = false;
    } else {
      break;
    }
  }
  return bytes;
}

// The parameter characters at `bytes`; those beyond the 255th are dropped.
[[gnu::always_inline]] inline const std::uint8_t* ReadParameters(SequenceParameters& parameters,
                                                                 const std::uint8_t* bytes) {
  const std::uint32_t room = kParameterCharacters - parameters.characters;
  const SequenceParameters before = parameters;
  const std::uint8_t* const end = ScanParameters<false>(parameters, bytes, nullptr);
  if (end - bytes <= static_cast<std::ptrdiff_t>(room)) {
    parameters.characters = static_cast<std::uint16_t>(parameters.characters + (end - bytes));
  } else {
    parameters = before;
    ScanParameters<true>(parameters, bytes, bytes + room);
    parameters.characters = kParameterCharacters;
  }
  return end;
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

// The sequence ends with `final`; counts and positions of 0 count as 1.
[[gnu::always_inline]] inline void Command(AnsiInterpreter& interpreter,
                                           SequenceParameters& parameters, std::uint8_t final) {
  if (parameters.fieldOpen) EndField(parameters);
  if (final == 'm') {  // set attributes; no parameter at all reads as one 0
    SetAttribute(parameters.fields == 0
                     ? 0x07
                     : static_cast<std::uint8_t>((TextCanvas.CanvasAttribute & parameters.keep) |
                                                 parameters.set));
    return;
  }
  const std::uint32_t row = TextCanvas.CursorRow;
  const std::uint32_t column = TextCanvas.CursorColumn;
  const std::uint32_t n = std::max<std::uint32_t>(parameters.first, 1);
  switch (final) {
    case 'H':  // cursor position: row first
    case 'f': {
      const std::uint32_t toColumn = std::max<std::uint32_t>(parameters.second, 1);
      SetCursor(static_cast<std::uint8_t>(std::min(toColumn, CanvasPage.Columns)),
                std::min(n, kLastSequenceRow));
      break;
    }
    case 'A':  // cursor up: no upper bound
      SetCursor(TextCanvas.CursorColumn, row > n ? row - n : 1);
      break;
    case 'B':  // cursor down: never below row 25, even from further down
      SetCursor(TextCanvas.CursorColumn, std::min(row + n, kLastSequenceRow));
      break;
    case 'C':  // cursor forward
      SetCursor(static_cast<std::uint8_t>(std::min(column + n, CanvasPage.Columns)), row);
      break;
    case 'D':  // cursor back
      SetCursor(static_cast<std::uint8_t>(column > n ? column - n : 1), row);
      break;
    case 'J':  // erase, whatever the parameter
      Erase(interpreter);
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

}  // namespace

// The state and an open sequence's parameters stay in locals between bytes;
// an ESC [ found in the ground state goes straight on to its parameters. The
// byte at `end` stops every scan, so none looks at `end` itself.
const std::uint8_t* FeedText(AnsiInterpreter& interpreter, const std::uint8_t* bytes,
                             [[maybe_unused]] const std::uint8_t* end) {
  if (interpreter.State == InterpreterState::Parameters) {  // a sequence goes on
    bytes = ReadParameters(interpreter.Parameters, bytes);
    if (kGroundClasses[*bytes] == kStops) return bytes;
    Command(interpreter, interpreter.Parameters, *bytes++);
    interpreter.State = InterpreterState::Ground;
  }
  InterpreterState state = interpreter.State;
  for (;;) {
    if (state == InterpreterState::Ground) {
      const std::uint8_t* run = bytes;
      while (kGroundClasses[*bytes] == kGlyph) ++bytes;
      if (bytes != run) {
        PutChars(run, static_cast<std::size_t>(bytes - run));
        interpreter.Drawn = true;
      }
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
    }
    // ESC [ opens a sequence; ESC and any other byte vanish together, but a
    // CR or Ctrl-Z is left to the caller.
    state = InterpreterState::Escape;
    if (kGroundClasses[*bytes] == kStops) break;
    if (*bytes++ != '[') {
      state = InterpreterState::Ground;
      continue;
    }
    SequenceParameters parameters;
    bytes = ReadParameters(parameters, bytes);
    if (kGroundClasses[*bytes] == kStops) {
      interpreter.Parameters = parameters;
      state = InterpreterState::Parameters;
      break;
    }
    Command(interpreter, parameters, *bytes++);
    state = InterpreterState::Ground;
  }
  interpreter.State = state;
  return bytes;
}

void FeedByte(AnsiInterpreter& interpreter, std::uint8_t byte) {
  const std::uint8_t text[2] = {byte, kEndOfText};
  if (FeedText(interpreter, text, text + 1) == text + 1) return;
  if (interpreter.State == InterpreterState::Ground) {
    PutChars(&byte, 1);  // CR and Ctrl-Z are glyphs inside a line
    interpreter.Drawn = true;
  } else {
    interpreter.State = InterpreterState::Ground;  // the sequence ends, the byte is consumed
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
