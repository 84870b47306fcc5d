// The current canvas written out: PNG through the window's own frame builder,
// the .BIN image, or UTF-8 text. With `ice` the blink bit is a bright
// background, as the attribute controller shows it with blink disabled.
#pragma once

#include <cstdint>
#include <string>

#include "platform/frame/font.h"
#include "tools/render_text.h"

namespace tools {

// The canvas rows that hold something: 1 to HighestRow, at most 200.
std::uint32_t CanvasRowsInUse();

bool WriteCanvasPng(const std::string& path, const platform::Font& font, bool nineDot, bool ice,
                    std::string& error);

// The bytes of each kind of picture, for a file written elsewhere.
bool CanvasPng(const platform::Font& font, bool nineDot, bool ice, std::string& bytes,
               std::string& error);
// All 200 rows: 32000 bytes, character and attribute per cell.
std::string CanvasBin();
std::string CanvasText(bool ice, TextColours colours = TextColours::Colours);

// The bytes into the file at `path` ("-": standard output); a file cut short
// is removed. False with the reason in `error`.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tools
