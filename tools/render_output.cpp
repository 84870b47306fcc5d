#include "tools/render_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/frame/text_png.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "tools/render_text.h"
#include "viewer/canvas.h"

namespace tools {

namespace {

bool WriteFile(const std::string& path, const void* data, std::size_t size, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot create";
    return false;
  }
  const bool wrote = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !wrote) {
    std::remove(path.c_str());
    error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace

std::uint32_t CanvasRowsInUse() {
  return std::min(viewer::TextCanvas.HighestRow, viewer::kCanvasRows);
}

bool WriteCanvasPng(const std::string& path, const platform::Font& font, bool nineDot, bool ice,
                    std::string& error) {
  platform::DisplayState display = platform::Machine::Current().Display();
  display.nineDot = nineDot;
  display.blinkEnabled = !ice;
  return platform::WriteTextPng(display, font, static_cast<int>(CanvasRowsInUse()), path, error);
}

bool WriteCanvasBin(const std::string& path, std::string& error) {
  return WriteFile(path, platform::TextMemory(), 2 * viewer::kCanvasCells, error);
}

bool WriteCanvasText(const std::string& path, bool ice, std::string& error) {
  const std::string text = RenderRowsAsText(platform::TextMemory(), CanvasRowsInUse(), ice);
  return WriteFile(path, text.data(), text.size(), error);
}

}  // namespace tools
