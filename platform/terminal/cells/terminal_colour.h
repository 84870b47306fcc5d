// Colours between the VGA and a terminal: a text colour through the attribute
// palette and the DAC to 24-bit colour, and from there to what the terminal
// can show (24-bit, the xterm 256-colour palette, the 16 ANSI colours, or the
// Linux console's 16 colours with its palette set to the DAC's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ConsolePalette: the Linux console, whose 16 palette entries are set to
// what the 16 text colours show, so fades run there the VGA way.
enum class ColourDepth { Sixteen, Palette256, TrueColour, ConsolePalette };

// TERM=linux is the Linux console; otherwise COLORTERM=truecolor|24bit or
// terminfo's RGB or Tc (`terminfoDirect`) give 24-bit colour, 256 colours in
// terminfo (`terminfoColours`, -1 without an entry) or a TERM naming 256color
// the 256-colour palette, anything else the 16 colours. Null means unset.
ColourDepth DetectColourDepth(const char* term, const char* colorterm, int terminfoColours,
                              bool terminfoDirect);

// Whether the terminal shows colour at all: COLORTERM set says so; without it
// TERM must be set, and its terminfo entry must have colours (8 or more), or
// TERM be the Linux console, or name a terminal terminfo does not know other
// than dumb (most such are emulators with colour). vt100 and dumb have none.
bool HasColour(const char* term, const char* colorterm, int terminfoColours);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A DAC entry (6-bit components) at 8 bits a component.
Rgb DacRgb(const std::uint8_t* dac, std::uint8_t index);

// The colours of xterm's 256-colour palette and of the 16 ANSI colours in
// ANSI order (black, red, green, yellow, ...), taken as the VGA shows them so
// that the PC's 16 text colours map onto their ANSI counterparts exactly.
Rgb Xterm256Rgb(std::uint8_t index);
Rgb AnsiRgb(std::uint8_t index);
// The nearest of the 16 ANSI colours, and of palette entries 16-255 (the cube
// and the greys, the only ones whose look does not depend on the terminal).
std::uint8_t NearestAnsi(Rgb colour);
std::uint8_t Nearest256(Rgb colour);
// The PC text colour (0 black, 1 blue, ..., 6 brown, ..., 15 white) of an
// ANSI colour index 0-15.
std::uint8_t PcColourOfAnsi(std::uint8_t ansi);
// The ANSI colour index 0-15 of a PC text colour.
std::uint8_t AnsiOfPcColour(std::uint8_t pc);

// The Linux console's palette: one entry (ESC ] P n rrggbb, n the ANSI
// index) and the reset to the console's own.
std::string ConsolePaletteEntry(std::uint8_t ansi, Rgb colour);
constexpr std::string_view kConsolePaletteReset = "\x1b]R";

// A colour as the terminal will show it, comparable between frames: packed
// 24-bit, or the palette index at the lower depths.
using TerminalColour = std::uint32_t;
TerminalColour ToTerminalColour(Rgb colour, ColourDepth depth);

// Appends the SGR parameters (without CSI and the final m) that set the
// foreground or the background to a terminal colour.
void AppendColourParameters(std::string& out, TerminalColour colour, ColourDepth depth,
                            bool background);

}  // namespace platform
