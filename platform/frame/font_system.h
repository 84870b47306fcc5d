// Finding the fonts on the host: the IBM PC ROM character sets of Debian's
// fonts-pc, console-data's 8 x 16 where fonts-pc is missing, or the font the
// user names in DADODEZI_FONT.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/frame/font.h"

namespace platform {

// The adapters' ROM fonts: the VGA's 8 x 16 (with its 9-dot alternates), the
// EGA's 8 x 14 and the CGA's 8 x 8 (which the EGA and VGA also use for their
// 43- and 50-line modes).
enum class PcFont { Vga, Ega, Cga };

struct FontPlaces {
  std::vector<std::string> pcFontDirectories;  // holding fonts-pc's Px_IBM_*.ttf
  std::vector<std::string> consoleFonts;       // 8 x 16 console fonts, the fallback
};
// Where Debian puts them.
FontPlaces SystemFontPlaces();

// Whether the 9-dot alternates are drawn too: a picture of 8-dot cells never
// shows them, and they are half of a ROM font's time to draw.
enum class NineDot { kWanted, kNotWanted };

// One of the ROM fonts from the first directory that has it.
std::optional<Font> FindPcFont(PcFont which, const FontPlaces& places, std::string& error,
                               NineDot nineDot = NineDot::kWanted);

// The VGA's 8 x 16: `chosen` (DADODEZI_FONT, may be null) wins outright and
// may be of any height; else fonts-pc's, else the first usable console font.
// Without one, `error` is a message for the user naming the packages.
std::optional<Font> FindFont(const char* chosen, const FontPlaces& places, std::string& error,
                             NineDot nineDot = NineDot::kWanted);

// The viewer's font, through FindFont with DADODEZI_FONT: 16 lines a glyph,
// as the viewer's screen is 25 rows of 16 scan lines.
std::optional<Font> LoadSystemFont(std::string& error);

}  // namespace platform
