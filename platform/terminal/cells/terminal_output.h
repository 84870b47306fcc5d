// The diffed drawing of the VGA's 80 x 25 text screen in the top-left corner
// of a terminal, the rest of a larger terminal black. A shadow keeps what the
// terminal shows; each frame sends only the cells that differ, and a move of
// the display start by whole rows goes out as terminal scrolling. A terminal
// too small for the screen shows one line saying how large it must be.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc/presenter.h"
#include "platform/terminal/cells/terminal_colour.h"

namespace platform {

// The display start in cells, rounded to the row the terminal shows first.
int ShownStart(const DisplayState& display);

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  bool operator==(const TerminalSize&) const = default;
};

class TerminalOutput {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TerminalOutput(ColourDepth depth, TerminalSize size);

  // Takes the screen of a frame: cheap, sends nothing yet.
  void SetFrame(const DisplayState& display);
  // Whether the terminal lags behind the last frame taken.
  bool Pending() const { return pending_; }
  // The bytes that bring the terminal to the last frame taken.
  std::string Flush();
  // Moves the terminal's cursor to the hardware cursor, visible or not: the
  // program leaves it there when it ends.
  std::string ParkCursor();
  // The terminal's contents are unknown (after a stop, say): the next flush
  // repaints everything.
  void Invalidate();
  // The terminal has this size now; a change repaints everything.
  void Resize(TerminalSize size);
  // Whether the terminal is too small to show the screen.
  bool TooSmall() const { return size_.columns < kColumns || size_.rows < kRows; }

 private:
  struct Cell {
    char32_t glyph = 0;             // 0: unknown, never matches
    TerminalColour foreground = 0;  // 0 for blanks, whose foreground never shows
    TerminalColour background = 0;
    bool operator==(const Cell&) const = default;
  };
  using Screen = std::array<Cell, kColumns * kRows>;
  using Palette = std::array<Rgb, 16>;

  std::string SizeMessage();
  void PaintAround(std::string& out);
  void SendPalette(std::string& out);
  void SendCursorShape(std::string& out);
  void ScrollIfWorthIt(std::string& out);
  void MoveTo(std::string& out, int row, int column);
  void SetColours(std::string& out, const Cell& cell);
  void SetBackground(std::string& out, TerminalColour colour);
  TerminalColour Black() const;

  ColourDepth depth_;
  TerminalSize size_;
  Screen target_{};
  Screen shown_{};
  Palette targetPalette_{};  // the Linux console's 16 entries
  int targetStart_ = 0;      // display start in cells, rounded to the row shown
  int shownStart_ = 0;       // the start the shadow corresponds to
  int cursorRow_ = 0;        // the hardware cursor, clamped to the screen
  int cursorColumn_ = 0;
  bool cursorVisible_ = false;
  bool cursorUnderline_ = true;
  bool pending_ = false;

  // What the terminal is known to be in; unknown at first.
  bool aroundKnown_ = false;  // the black beside and below the screen, or the size line
  std::optional<Palette> shownPalette_;
  bool terminalCursorKnown_ = false;
  int terminalRow_ = 0;
  int terminalColumn_ = 0;
  bool coloursKnown_ = false;
  TerminalColour foreground_ = 0;
  TerminalColour background_ = 0;
  int terminalCursorVisible_ = -1;    // -1 unknown
  int terminalCursorUnderline_ = -1;  // -1 unknown
};

}  // namespace platform
