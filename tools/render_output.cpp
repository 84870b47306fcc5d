#include "tools/render_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::string CanvasText(bool ice, TextColours colours) {
  return RenderRowsAsText(platform::TextMemory(), CanvasRowsInUse(), ice, colours);
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error) {
  if (path == "-") {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
      error = "cannot write the output";
      return false;
    }
    return true;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !wrote) {
    error = path + ": " + std::strerror(errno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
