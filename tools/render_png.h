// Canvas rows as a PNG, the pixels the window's frame builder draws: the
// system 8 x 16 font, the colours of the DAC through the attribute palette,
// 8-dot cells or 9-dot cells with the line-graphics column.
#pragma once

#include <cstdint>
#include <string>

#include "platform/frame/font_system.h"
#include "platform/frame/text_png.h"
#include "platform/pc/machine.h"

namespace tools {

// Rows 1 to `rows` of the current machine's text memory into `path`.
inline bool WriteCanvasPng(const std::string& path, bool nineDot, std::uint32_t rows,
                           std::string& error) {
  const auto font = platform::LoadSystemFont(error);
  if (!font) return false;
  platform::DisplayState display = platform::Machine::Current().Display();
  display.nineDot = nineDot;
  return platform::WriteTextPng(display, *font, static_cast<int>(rows), path, error);
}

}  // namespace tools
