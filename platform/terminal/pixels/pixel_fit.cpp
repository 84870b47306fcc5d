#include "platform/terminal/pixels/pixel_fit.h"

#include <algorithm>

#include "platform/pc/time.h"

namespace platform {

std::optional<PixelArea> FitPicture(int width, int height) {
  const int tallest = std::min(height, width * 3 / 4);
  if (tallest < kVisibleLines) return std::nullopt;
  PixelArea area;
  area.lineHeight = tallest / kVisibleLines;
  area.height = area.lineHeight * kVisibleLines;
  area.width = area.height * 4 / 3;
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

}  // namespace platform
