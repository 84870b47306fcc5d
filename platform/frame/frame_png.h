// Frames as PNG files, and the picture of a tall text page built the same
// way as the monitor's frames.
#pragma once

#include <string>

#include "platform/frame/font_psf.h"
#include "platform/frame/frame_builder.h"
#include "platform/pc/presenter.h"

namespace platform {

// Writes an 8-bit RGB PNG. On failure says why in `error`.
bool WritePng(const Frame& frame, const std::string& path, std::string& error);

// The same PNG in memory, deflated at zlib `level` (1 fastest to 9 smallest);
// empty if libpng fails.
std::string PngBytes(const Frame& frame, int level);

// The first `rows` text rows of memory as one picture, as the monitor shows
// them with the display's colours: from cell 0, no scroll or panning, blinking
// characters in their visible phase, no cursor.
Frame TextPicture(const DisplayState& display, const Font& font, int rows);

}  // namespace platform
