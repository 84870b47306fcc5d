// A loaded picture written out: PNG through the cell picture writer (the
// file's own palette and font where it brings them), the .BIN image of its
// cells, or UTF-8 text. With iCE colours the blink bit is a bright
// background, as the attribute controller shows it with blink disabled.
#pragma once

#include <string>

#include "platform/frame/font.h"
#include "tools/render_art.h"
#include "tools/render_text.h"

namespace tools {

struct PictureLook {
  int scale = 1;                                // --scale N
  TextColours colours = TextColours::Colours;  // --plain, NO_COLOR
};

// The bytes of each kind of picture. `font` draws files that bring none.
bool ArtPng(const LoadedArt& art, const platform::Font& font, const PictureLook& look,
            std::string& bytes, std::string& error);
// Every cell of the picture: character and attribute, its width a row.
std::string ArtBin(const LoadedArt& art);
std::string ArtText(const LoadedArt& art, const PictureLook& look);

// The bytes into the file at `path` ("-": standard output); a file cut short
// is removed. False with the reason in `error`.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tools
