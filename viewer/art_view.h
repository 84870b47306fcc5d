// The art formats beside ANSI in the viewer. A file that SAUCE or its
// extension names BIN, XBin, ArtWorx ADF, iCE Draw IDF, PCBoard or Tundra
// Draw is drawn by its own loader into the canvas (its first 80 columns and
// 200 rows), its palette becomes the text colours' DAC entries that the fade
// brings in, and its font is loaded into the character generator through the
// BIOS, as a DOS program loads a user font. Every other file goes to
// LoadAnsiFile as it is.
#pragma once

#include "viewer/short_string.h"

namespace viewer {

// Loads the named file into the canvas, the palette black. True when it was
// one of the formats above: EndArtView then belongs after the view.
bool LoadArtFile(const ShortString& name);
// The ROM font, blink, the attribute palette and the file screen's
// SavedPalette back, as before LoadArtFile.
void EndArtView();

}  // namespace viewer
