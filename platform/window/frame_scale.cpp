#include "platform/window/frame_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/frame/sharp_scale.h"

namespace platform {
namespace {

// The window's image is read by the display server, often on another core:
// stores that go around the cache spare fetching each line of it before
// overwriting it, and leave the cache to the emulator. A third less time
// per frame under Xvfb than memcpy.
void StreamRow(const std::uint32_t* in, std::uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  for (; x < width && reinterpret_cast<std::uintptr_t>(out + x) % 16 != 0; ++x) out[x] = in[x];
  for (; x + 4 <= width; x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
  }
#endif
  std::memcpy(out + x, in + x, std::size_t(width - x) * sizeof(std::uint32_t));
}

}  // namespace

Area MonitorArea(int windowWidth, int windowHeight) {
  Area area;
  area.width = std::min(windowWidth, windowHeight * 4 / 3);
  area.height = area.width * 3 / 4;
  area.x = (windowWidth - area.width) / 2;
  area.y = (windowHeight - area.height) / 2;
  return area;
}

void ScaleRows(const FrameRows& rows, std::uint32_t* pixels, int pitch, Area area, bool all) {
  if (area.width <= 0 || area.height <= 0) return;
  const std::vector<SharpTap> taps = SharpTaps(kVisibleLines, area.height);
  std::vector<std::uint32_t> mixed(std::size_t(area.width));
  for (int y = 0; y < area.height; ++y) {
    const SharpTap tap = taps[y];
    const bool blended = tap.weight > 0;
    if (!all && !rows.Changed(tap.first) && !(blended && rows.Changed(tap.first + 1))) continue;
    const std::uint32_t* line = rows.Line(tap.first);
    if (blended) {
      BlendRow(line, rows.Line(tap.first + 1), tap.weight, mixed.data(), area.width);
      line = mixed.data();
    }
    StreamRow(line, pixels + std::size_t(area.y + y) * pitch + area.x, area.width);
  }
#if defined(__SSE2__)
  _mm_sfence();  // the streamed stores are seen before the image is handed on
#endif
}

}  // namespace platform
