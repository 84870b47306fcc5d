// Whether the terminal shows the VGA's pixels or text cells, and how.
// DADODEZI_GRAPHICS=cells keeps cells; =kitty or =sixel takes that protocol
// without asking the terminal (assuming 8 x 16 pixel cells where it does not
// tell its size). Otherwise the terminal's answers decide: the kitty graphics
// protocol first, then sixel; cells inside tmux, without either, or without
// the pixel size. Every size a terminal tells is bounded before use.
#pragma once

#include <optional>

#include "platform/terminal/pixels/kitty_graphics.h"

namespace platform {

enum class PixelProtocol { Kitty, Sixel };

struct TerminalPixels {
  PixelProtocol protocol = PixelProtocol::Kitty;
  KittyMedium medium = KittyMedium::Direct;
  int cellWidth = 0;  // pixels
  int cellHeight = 0;
  int sixelWidth = 0;  // the largest sixel image (xterm's default where untold)
  int sixelHeight = 0;
};

// What the terminal answered to the start-up query and since, as far as
// pixels go; the key side takes the answers out of the input.
struct PixelAnswers {
  bool kittyDirect = false;  // kitty graphics "OK" to each medium's query
  bool kittyShared = false;
  bool kittyFile = false;
  bool sixel = false;        // a device-attributes answer listed 4
  int deviceAttributes = 0;  // device-attributes answers so far
  int areaWidth = 0;         // pixels of the text area and of a cell; 0 untold
  int areaHeight = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int sixelWidth = 0;  // the largest sixel image, 0 untold
  int sixelHeight = 0;
};

struct TerminalFacts {
  const char* forced = nullptr;  // DADODEZI_GRAPHICS
  bool insideTmux = false;       // TMUX set
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;  // TIOCGWINSZ, 0 where not told
  int pixelHeight = 0;
};

// Whether to ask the terminal at all.
bool AskForPixels(const TerminalFacts& facts);

// The choice once the terminal has answered (or not); none: cells.
std::optional<TerminalPixels> ChoosePixels(const TerminalFacts& facts, const PixelAnswers& answers);

// The cell size from what the terminal told (at most 4096 x 4096), 0 x 0
// where it did not.
void CellSize(const TerminalFacts& facts, const PixelAnswers& answers, int& width, int& height);

}  // namespace platform
