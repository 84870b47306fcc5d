#include "platform/terminal/terminal_output.h"

#include <cstdlib>

#include "platform/pc/cp437.h"
#include "platform/pc/display.h"

namespace platform {
namespace {

constexpr int kTextCells = static_cast<int>(kTextMemoryBytes / 2);
constexpr int kScreenCells = TerminalOutput::kColumns * TerminalOutput::kRows;

// The rows a preset row scan hides, rounded: from 8 of 16 scan lines on the
// terminal shows the next row.
int RowsHiddenByRowScan(std::uint8_t presetRowScan) {
  return ((presetRowScan & 0x1F) + 8) / 16;
}

// The signed distance between two display starts, in cells, the short way
// round text memory.
int StartDistance(int from, int to) {
  int distance = (to - from) % kTextCells;
  if (distance > kTextCells / 2) distance -= kTextCells;
  if (distance <= -kTextCells / 2) distance += kTextCells;
  return distance;
}

std::size_t Utf8Length(char32_t glyph) {
  if (glyph < 0x80) return 1;
  if (glyph < 0x800) return 2;
  return glyph < 0x10000 ? 3 : 4;
}

}  // namespace

int ShownStart(const DisplayState& display) {
  return (display.startAddress +
          TerminalOutput::kColumns * RowsHiddenByRowScan(display.presetRowScan)) %
         kTextCells;
}

TerminalOutput::TerminalOutput(ColourDepth depth, bool tallTerminal)
    : depth_(depth), tallTerminal_(tallTerminal) {}

void TerminalOutput::SetFrame(const DisplayState& display) {
  if (!display.textMemory || !display.dac) return;
  std::array<TerminalColour, 16> colours{};
  for (std::uint8_t i = 0; i < 16; ++i) {
    colours[i] = ToTerminalColour(DacRgb(display.dac, display.attributePalette[i]), depth_);
  }
  const bool blinkOff = display.blinkEnabled && display.frameNumber / 16 % 2 == 1;
  const int start = ShownStart(display);

  bool changed = start != targetStart_;
  for (int i = 0; i < kScreenCells; ++i) {
    const int offset = 2 * ((start + i) % kTextCells);
    const std::uint8_t attribute = display.textMemory[offset + 1];
    const bool blinking = display.blinkEnabled && (attribute & 0x80);
    const int background = display.blinkEnabled ? attribute >> 4 & 7 : attribute >> 4;
    Cell cell;
    cell.glyph = blinking && blinkOff ? U' ' : cp437::ToUnicode(display.textMemory[offset]);
    cell.foreground = cell.glyph == U' ' ? 0 : colours[attribute & 0x0F];
    cell.background = colours[background];
    if (cell != target_[i]) {
      target_[i] = cell;
      changed = true;
    }
  }
  targetStart_ = start;

  // Bit 5 of the cursor start, or a start below the end, hides the cursor.
  const int cursorOffset = (display.cursorLocation - start + kTextCells) % kTextCells;
  const bool visible = !(display.cursorStart & 0x20) &&
                       (display.cursorStart & 0x1F) <= (display.cursorEnd & 0x1F) &&
                       cursorOffset < kScreenCells;
  if (cursorOffset < kScreenCells) {
    changed |= cursorRow_ != cursorOffset / kColumns || cursorColumn_ != cursorOffset % kColumns;
    cursorRow_ = cursorOffset / kColumns;
    cursorColumn_ = cursorOffset % kColumns;
  }
  changed |= visible != cursorVisible_;
  cursorVisible_ = visible;
  pending_ = pending_ || changed;
}

std::string TerminalOutput::Flush() {
  std::string out;
  out.reserve(4096);
  ScrollIfWorthIt(out);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int i = row * kColumns + column;
      if (target_[i] == shown_[i]) continue;
      MoveTo(out, row, column);
      SetColours(out, target_[i]);
      cp437::AppendUtf8(out, target_[i].glyph);
      shown_[i] = target_[i];
      // After the last column the cursor stands past it (or waits to wrap,
      // on a terminal 80 wide): only CR and absolute moves are safe there.
      ++terminalColumn_;
    }
  }
  if (cursorVisible_) MoveTo(out, cursorRow_, cursorColumn_);
  if (terminalCursorVisible_ != static_cast<int>(cursorVisible_)) {
    out += cursorVisible_ ? "\x1b[?25h" : "\x1b[?25l";
    terminalCursorVisible_ = cursorVisible_;
  }
  pending_ = false;
  return out;
}

std::string TerminalOutput::ParkCursor() {
  std::string out;
  MoveTo(out, cursorRow_, cursorColumn_);
  return out;
}

void TerminalOutput::Invalidate() {
  shown_.fill(Cell{});
  coloursKnown_ = false;
  terminalCursorKnown_ = false;
  terminalCursorVisible_ = -1;
  pending_ = true;
}

void TerminalOutput::ScrollIfWorthIt(std::string& out) {
  const int distance = StartDistance(shownStart_, targetStart_);
  shownStart_ = targetStart_;
  if (distance == 0 || distance % kColumns != 0 || std::abs(distance / kColumns) >= kRows) return;
  const int rows = distance / kColumns;  // > 0: the picture moves up

  auto rowMatches = [&](int targetRow, int shownRow) {
    for (int column = 0; column < kColumns; ++column) {
      if (target_[targetRow * kColumns + column] != shown_[shownRow * kColumns + column]) {
        return false;
      }
    }
    return true;
  };
  int matchingInPlace = 0;
  int matchingScrolled = 0;
  for (int row = 0; row < kRows; ++row) {
    matchingInPlace += rowMatches(row, row);
    const int from = row + rows;
    if (from >= 0 && from < kRows) matchingScrolled += rowMatches(row, from);
  }
  if (matchingScrolled <= matchingInPlace) return;

  // DECSTBM homes the cursor; without a region the whole terminal would move.
  if (tallTerminal_) out += "\x1b[1;25r";
  out += "\x1b[" + std::to_string(std::abs(rows)) + (rows > 0 ? "S" : "T");
  if (tallTerminal_) {
    out += "\x1b[r";
    terminalCursorKnown_ = false;
  }
  Screen scrolled{};  // rows that come in are blank in a colour we cannot know
  for (int row = 0; row < kRows; ++row) {
    const int from = row + rows;
    if (from < 0 || from >= kRows) continue;
    for (int column = 0; column < kColumns; ++column) {
      scrolled[row * kColumns + column] = shown_[from * kColumns + column];
    }
  }
  shown_ = scrolled;
}

void TerminalOutput::MoveTo(std::string& out, int row, int column) {
  if (terminalCursorKnown_ && terminalRow_ == row && terminalColumn_ == column) return;
  if (terminalCursorKnown_ && terminalRow_ == row && terminalColumn_ < column) {
    // A short gap of cells already right, in the colours in force, is
    // cheaper to send again than to step over.
    std::size_t cost = 0;
    bool cheap = coloursKnown_;
    for (int c = terminalColumn_; cheap && c < column; ++c) {
      const Cell& cell = shown_[row * kColumns + c];
      cheap = cell == target_[row * kColumns + c] && cell.glyph != 0 &&
              cell.background == background_ &&
              (cell.glyph == U' ' || cell.foreground == foreground_);
      cost += Utf8Length(cell.glyph);
      cheap = cheap && cost < 4;
    }
    if (cheap) {
      for (int c = terminalColumn_; c < column; ++c) {
        cp437::AppendUtf8(out, shown_[row * kColumns + c].glyph);
      }
    } else {
      const int step = column - terminalColumn_;
      out += step == 1 ? "\x1b[C" : "\x1b[" + std::to_string(step) + "C";
    }
  } else if (terminalCursorKnown_ && column == 0 && terminalRow_ + 1 == row) {
    out += "\r\n";
  } else if (row == 0 && column == 0) {
    out += "\x1b[H";
  } else {
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  }
  terminalCursorKnown_ = true;
  terminalRow_ = row;
  terminalColumn_ = column;
}

void TerminalOutput::SetColours(std::string& out, const Cell& cell) {
  const bool blank = cell.glyph == U' ';
  std::string parameters;
  if (!coloursKnown_) {
    // Whatever the terminal had before (bold, reverse ...) goes first.
    parameters = "0;";
    AppendColourParameters(parameters, cell.foreground, depth_, false);
    parameters += ';';
    AppendColourParameters(parameters, cell.background, depth_, true);
    foreground_ = cell.foreground;
    coloursKnown_ = true;
  } else {
    if (!blank && cell.foreground != foreground_) {
      AppendColourParameters(parameters, cell.foreground, depth_, false);
      foreground_ = cell.foreground;
    }
    if (cell.background != background_) {
      if (!parameters.empty()) parameters += ';';
      AppendColourParameters(parameters, cell.background, depth_, true);
    }
  }
  background_ = cell.background;
  if (!parameters.empty()) out += "\x1b[" + parameters + "m";
}

}  // namespace platform
