#include "tools/render_output.h"

#include <algorithm>
#include <vector>

#include "platform/frame/text_png.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "tools/render_text.h"
#include "viewer/canvas.h"

namespace tools {

namespace {

platform::DisplayState PictureDisplay(bool nineDot, bool ice) {
  platform::DisplayState display = platform::Machine::Current().Display();
  display.nineDot = nineDot;
  display.blinkEnabled = !ice;
  return display;
}

}  // namespace

std::uint32_t CanvasRowsInUse() {
  return std::min(viewer::TextCanvas.HighestRow, viewer::kCanvasRows);
}

bool WriteCanvasPng(const std::string& path, const platform::Font& font, bool nineDot, bool ice,
                    std::string& error) {
  return platform::WriteTextPng(PictureDisplay(nineDot, ice), font,
                                static_cast<int>(CanvasRowsInUse()), path, error);
}

bool CanvasPng(const platform::Font& font, bool nineDot, bool ice, std::string& bytes,
               std::string& error) {
  std::vector<std::uint8_t> png;
  if (!platform::EncodeTextPng(PictureDisplay(nineDot, ice), font,
                               static_cast<int>(CanvasRowsInUse()), png, error)) {
    return false;
  }
  bytes.assign(png.begin(), png.end());
  return true;
}

std::string CanvasBin() {
  const auto* cells = reinterpret_cast<const char*>(platform::TextMemory());
  return std::string(cells, 2 * viewer::kCanvasCells);
}

std::string CanvasText(bool ice) {
  return RenderRowsAsText(platform::TextMemory(), CanvasRowsInUse(), ice);
}

}  // namespace tools
