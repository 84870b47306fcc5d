#include "platform/terminal/pixels/pixel_fit.h"

#include <algorithm>
#include <cstdint>

#include "platform/pc/time.h"

namespace platform {
namespace {

// Far beyond any screen, far below any overflow.
constexpr std::int64_t kMostTerminalPixels = 1 << 20;

}  // namespace

std::optional<PixelArea> FitPicture(int width, int height, int mostRowsALine) {
  if (width <= 0 || height <= 0 || mostRowsALine <= 0) return std::nullopt;
  const int tallest = static_cast<int>(std::min<std::int64_t>(
      {height, std::int64_t{width} * 3 / 4, kLargestPictureHeight,
       std::int64_t{kLargestPictureWidth} * 3 / 4}));
  if (tallest < kVisibleLines) return std::nullopt;
  PixelArea area;
  area.lineHeight = std::min(tallest / kVisibleLines, mostRowsALine);
  area.height = area.lineHeight * kVisibleLines;
  area.width = area.height * 4 / 3;
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

int PixelsOf(int cells, int cellPixels) {
  return static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{cells} * cellPixels, 0, kMostTerminalPixels));
}

}  // namespace platform
