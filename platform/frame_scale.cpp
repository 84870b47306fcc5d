/*
 * Fits a 4:3 rectangle into a window and fills it from a frame, with the source column of each
 * window column worked out once for all rows.
 */
#include "platform/frame_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

Area MonitorArea(int windowWidth, int windowHeight) {
  Area area;
  // A 1000 x 600 window gives min(1000, 800) = 800 by 600, with 100 pixels free on either side.
  area.width = std::min(windowWidth, windowHeight * 4 / 3);
  area.height = area.width * 3 / 4;
  area.x = (windowWidth - area.width) / 2;
  area.y = (windowHeight - area.height) / 2;
  return area;
}

void ScaleFrame(const Frame& frame, std::uint32_t* pixels, int pitch, Area area) {
  if (area.width <= 0 || area.height <= 0) return;
  std::vector<int> sourceX(std::size_t(area.width));
  for (int x = 0; x < area.width; ++x) {
    // The pixel's centre, x + 1/2, with both sides doubled to stay in whole numbers: 720 onto 960
    // takes x = 3 to 7 * 720 / 1920 = 2.
    sourceX[x] = static_cast<int>((2 * std::int64_t{x} + 1) * frame.width / (2 * area.width));
  }
  const std::size_t rowBytes = std::size_t(area.width) * sizeof(std::uint32_t);
  int stretched = -1;  // the frame row the previous window row showed
  for (int y = 0; y < area.height; ++y) {
    const int source =
        static_cast<int>((2 * std::int64_t{y} + 1) * frame.height / (2 * area.height));
    std::uint32_t* out = pixels + std::size_t(area.y + y) * pitch + area.x;
    if (source == stretched) {
      std::memcpy(out, out - pitch, rowBytes);
      continue;
    }
    const std::uint32_t* in = frame.pixels.data() + std::size_t(source) * frame.width;
    for (int x = 0; x < area.width; ++x) out[x] = in[sourceX[x]];
    stretched = source;
  }
}

}  // namespace platform
