// The picture of a tall text page, as the monitor shows it, written as a PNG
// file of its own making: 4-bit samples built straight from the font bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame/font.h"
#include "platform/pc/display.h"

namespace platform {

// The display state of the page picture: from cell 0, no scroll or panning,
// blinking characters in their visible phase, no cursor. BuildFrame of it
// gives the same pixels as the PNG below.
DisplayState PageOf(const DisplayState& display);

// The first `rows` text rows of memory as PageOf shows them, each as high as
// the font's glyphs, with the display's colours. A text picture has at most
// the 16 attribute colours, so the samples are their 4-bit numbers, built
// straight from the font bitmaps.
// On failure says why in `error`. EncodeTextPng gives the file's bytes;
// WriteTextPng writes them to `path`, "-" being standard output.
bool EncodeTextPng(const DisplayState& display, const Font& font, int rows,
                   std::vector<std::uint8_t>& png, std::string& error);
bool WriteTextPng(const DisplayState& display, const Font& font, int rows, const std::string& path,
                  std::string& error);

}  // namespace platform
