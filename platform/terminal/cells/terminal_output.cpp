#include "platform/terminal/cells/terminal_output.h"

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

constexpr char32_t kFullBlock = U'\u2588';
// The PC's black, what a larger terminal shows around the screen.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kLightGrey{0xAA, 0xAA, 0xAA};
constexpr TerminalColour kUnknownForeground = 0xFFFFFFFF;

// A cursor of up to three scan lines is an underline (06h-07h, 0Dh-0Eh),
// anything taller a block.
bool UnderlineCursor(std::uint8_t start, std::uint8_t end) {
  return (end & 0x1F) - (start & 0x1F) < 3;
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

TerminalOutput::TerminalOutput(ColourDepth depth, TerminalSize size) : depth_(depth), size_(size) {}

void TerminalOutput::SetFrame(const DisplayState& display) {
  if (!display.textMemory || !display.dac) return;
  std::array<TerminalColour, 16> colours{};
  bool changed = false;
  for (std::uint8_t i = 0; i < 16; ++i) {
    const Rgb rgb = DacRgb(display.dac, display.attributePalette[i]);
    if (depth_ == ColourDepth::ConsolePalette) {
      // The console shows each text colour as its palette entry holds it.
      const std::uint8_t ansi = AnsiOfPcColour(i);
      colours[i] = ansi;
      changed |= !(targetPalette_[ansi] == rgb);
      targetPalette_[ansi] = rgb;
    } else {
      colours[i] = ToTerminalColour(rgb, depth_);
    }
  }
  const bool blinkOff = display.blinkEnabled && !BlinkShown(display.frameNumber);
  const int start = ShownStart(display);

  changed |= start != targetStart_;
  for (int i = 0; i < kScreenCells; ++i) {
    const int offset = 2 * ((start + i) % kTextCells);
    const std::uint8_t attribute = display.textMemory[offset + 1];
    const bool blinking = display.blinkEnabled && (attribute & 0x80);
    const int background = display.blinkEnabled ? attribute >> 4 & 7 : attribute >> 4;
    Cell cell;
    cell.glyph = blinking && blinkOff ? U' ' : cp437::ToUnicode(display.textMemory[offset]);
    cell.foreground = cell.glyph == U' ' ? 0 : colours[attribute & 0x0F];
    cell.background = colours[background];
    if (cell.glyph == kFullBlock) {
      // The same picture, and no font leaves gaps between rows.
      cell = {U' ', 0, colours[attribute & 0x0F]};
    }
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
  const bool underline = UnderlineCursor(display.cursorStart, display.cursorEnd);
  changed |= visible != cursorVisible_ || (visible && underline != cursorUnderline_);
  cursorVisible_ = visible;
  if (visible) cursorUnderline_ = underline;
  pending_ = pending_ || changed;
}

std::string TerminalOutput::Flush() {
  pending_ = false;
  if (TooSmall()) return SizeMessage();
  std::string out;
  out.reserve(4096);
  if (!aroundKnown_) PaintAround(out);
  SendPalette(out);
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
  if (cursorVisible_) {
    MoveTo(out, cursorRow_, cursorColumn_);
    SendCursorShape(out);
  }
  if (terminalCursorVisible_ != static_cast<int>(cursorVisible_)) {
    out += cursorVisible_ ? "\x1b[?25h" : "\x1b[?25l";
    terminalCursorVisible_ = cursorVisible_;
  }
  return out;
}

std::string TerminalOutput::SizeMessage() {
  if (aroundKnown_) return {};
  aroundKnown_ = true;
  std::string line = "Make this terminal at least 80 x 25 (it is " + std::to_string(size_.columns) +
                     " x " + std::to_string(size_.rows) + ")";
  if (static_cast<int>(line.size()) > size_.columns) {
    line.resize(static_cast<std::size_t>(std::max(size_.columns, 0)));
  }
  std::string out;
  // The console's palette may be faded to black: its own one shows the line.
  if (depth_ == ColourDepth::ConsolePalette) out += kConsolePaletteReset;
  shownPalette_.reset();
  out += "\x1b[0;";
  AppendColourParameters(out, ToTerminalColour(kLightGrey, depth_), depth_, false);
  out += ';';
  AppendColourParameters(out, ToTerminalColour(kBlack, depth_), depth_, true);
  out += "m\x1b[?25l\x1b[2J";
  out += "\x1b[" + std::to_string(std::max(size_.rows, 1) / 2 + 1) + ";" +
         std::to_string((size_.columns - static_cast<int>(line.size())) / 2 + 1) + "H";
  out += line;
  coloursKnown_ = false;
  terminalCursorKnown_ = false;
  terminalCursorVisible_ = 0;
  return out;
}

void TerminalOutput::PaintAround(std::string& out) {
  aroundKnown_ = true;
  if (size_.columns <= kColumns && size_.rows <= kRows) return;
  // Erasing fills with the background in force.
  SetBackground(out, Black());
  if (size_.columns > kColumns) {
    for (int row = 1; row <= kRows; ++row) out += "\x1b[" + std::to_string(row) + ";81H\x1b[K";
  }
  if (size_.rows > kRows) out += "\x1b[26H\x1b[J";
  terminalCursorKnown_ = false;
}

void TerminalOutput::SendPalette(std::string& out) {
  if (depth_ != ColourDepth::ConsolePalette) return;
  for (std::uint8_t i = 0; i < 16; ++i) {
    if (!shownPalette_ || !((*shownPalette_)[i] == targetPalette_[i])) {
      out += ConsolePaletteEntry(i, targetPalette_[i]);
    }
  }
  shownPalette_ = targetPalette_;
}

void TerminalOutput::SendCursorShape(std::string& out) {
  if (terminalCursorUnderline_ == static_cast<int>(cursorUnderline_)) return;
  // The VGA's cursor blinks. The Linux console has a shape sequence of its
  // own and takes DECSCUSR's q for its keyboard lights.
  if (depth_ == ColourDepth::ConsolePalette) {
    out += cursorUnderline_ ? "\x1b[?2c" : "\x1b[?6c";
  } else {
    out += cursorUnderline_ ? "\x1b[3 q" : "\x1b[1 q";
  }
  terminalCursorUnderline_ = cursorUnderline_;
}

std::string TerminalOutput::ParkCursor() {
  std::string out;
  MoveTo(out, cursorRow_, cursorColumn_);
  return out;
}

void TerminalOutput::Invalidate() {
  shown_.fill(Cell{});
  aroundKnown_ = false;
  shownPalette_.reset();
  coloursKnown_ = false;
  terminalCursorKnown_ = false;
  terminalCursorVisible_ = -1;
  terminalCursorUnderline_ = -1;
  pending_ = true;
}

void TerminalOutput::Resize(TerminalSize size) {
  size_ = size;
  Invalidate();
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
  const bool tall = size_.rows > kRows;
  if (tall) out += "\x1b[1;25r";
  // The rows that come in are blank in the background in force: black, so
  // that beside the screen stays black.
  if (size_.columns > kColumns) {
    SetBackground(out, Black());
  }
  out += "\x1b[" + std::to_string(std::abs(rows)) + (rows > 0 ? "S" : "T");
  if (tall) {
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

TerminalColour TerminalOutput::Black() const {
  // On the console, the entry black text shows in.
  return depth_ == ColourDepth::ConsolePalette ? AnsiOfPcColour(0)
                                               : ToTerminalColour(kBlack, depth_);
}

void TerminalOutput::SetBackground(std::string& out, TerminalColour colour) {
  if (coloursKnown_ && background_ == colour) return;
  std::string parameters;
  AppendColourParameters(parameters, colour, depth_, true);
  if (!coloursKnown_) {
    // The foreground is unknown still: a glyph sets it before it shows.
    parameters = "0;" + parameters;
    coloursKnown_ = true;
    foreground_ = kUnknownForeground;
  }
  background_ = colour;
  out += "\x1b[" + parameters + "m";
}

}  // namespace platform
