// The diffed drawing of the VGA's 80 x 25 text screen in the top-left corner
// of a terminal. A shadow keeps what the terminal shows; each frame sends only
// the cells that differ, and a move of the display start by whole rows goes
// out as terminal scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/presenter.h"
#include "platform/terminal/terminal_colour.h"

namespace platform {

// The display start in cells, rounded to the row the terminal shows first.
int ShownStart(const DisplayState& display);

class TerminalOutput {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // `tallTerminal`: the terminal has more than 25 rows, so scrolling needs a
  // scroll region to stay inside the top 25.
  TerminalOutput(ColourDepth depth, bool tallTerminal);

  // Takes the screen of a frame: cheap, sends nothing yet.
  void SetFrame(const DisplayState& display);
  // Whether the terminal lags behind the last frame taken.
  bool Pending() const { return pending_; }
  // The bytes that bring the terminal to the last frame taken.
  std::string Flush();
  // Moves the terminal's cursor to the hardware cursor, visible or not: the
  // program leaves it there when it ends.
  std::string ParkCursor();
  // The terminal's contents are unknown (resized, say): the next flush
  // repaints every row.
  void Invalidate();

 private:
  struct Cell {
    char32_t glyph = 0;             // 0: unknown, never matches
    TerminalColour foreground = 0;  // 0 for blanks, whose foreground never shows
    TerminalColour background = 0;
    bool operator==(const Cell&) const = default;
  };
  using Screen = std::array<Cell, kColumns * kRows>;

  void ScrollIfWorthIt(std::string& out);
  void MoveTo(std::string& out, int row, int column);
  void SetColours(std::string& out, const Cell& cell);

  ColourDepth depth_;
  bool tallTerminal_;
  Screen target_{};
  Screen shown_{};
  int targetStart_ = 0;  // display start in cells, rounded to the row shown
  int shownStart_ = 0;   // the start the shadow corresponds to
  int cursorRow_ = 0;    // the hardware cursor, clamped to the screen
  int cursorColumn_ = 0;
  bool cursorVisible_ = false;
  bool pending_ = false;

  // What the terminal is known to be in; unknown at first.
  bool terminalCursorKnown_ = false;
  int terminalRow_ = 0;
  int terminalColumn_ = 0;
  bool coloursKnown_ = false;
  TerminalColour foreground_ = 0;
  TerminalColour background_ = 0;
  int terminalCursorVisible_ = -1;  // -1 unknown
};

}  // namespace platform
