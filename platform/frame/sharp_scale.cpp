#include "platform/frame/sharp_scale.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// The dither's thresholds: a Latin square, so that each column (and row)
// meets all four levels within four rows and comes out its share to within
// a quarter of a pixel; its first two levels make a checkerboard.
constexpr std::uint8_t kLevels[4] = {0, 2, 1, 3};

}  // namespace

std::vector<SharpTap> SharpTaps(int source, int target) {
  std::vector<SharpTap> taps(std::size_t(std::max(target, 0)));
  if (source <= 0 || target <= 0) return taps;
  // In pixels of the whole multiple, 1/target wide: pixel i covers
  // [i * wide, (i + 1) * wide); frame pixel j covers `multiple` of them.
  const std::int64_t multiple = std::max<std::int64_t>(1, (target + source - 1) / source);
  const std::int64_t wide = source * multiple;
  const std::int64_t frameWide = multiple * target;
  for (int i = 0; i < target; ++i) {
    const std::int64_t start = i * wide, end = start + wide;
    const std::int64_t first = std::min<std::int64_t>(start / frameWide, source - 1);
    const std::int64_t edge = (first + 1) * frameWide;
    // Smaller than the frame, a pixel may cover more than two: the two it starts on count.
    const std::int64_t next =
        first + 1 < source && end > edge ? std::min(end - edge, frameWide) : 0;
    taps[i] = {static_cast<int>(first), static_cast<std::uint32_t>((next * 256 + wide / 2) / wide)};
  }
  return taps;
}

void BlendRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
              std::uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes, the same sums as Blend.
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i share = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto mix = [&](__m128i pa, __m128i pb) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, keep), _mm_mullo_epi16(pb, share)), 8);
  };
  for (; x + 4 <= width; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i low = mix(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_packus_epi16(low, high), opaque));
  }
#endif
  for (; x < width; ++x) out[x] = Blend(a[x], b[x], weight);
}

void StretchRow(const std::uint32_t* in, const std::vector<SharpTap>& taps, std::uint32_t* out) {
  for (std::size_t x = 0; x < taps.size(); ++x) {
    const SharpTap tap = taps[x];
    out[x] = tap.weight == 0 ? in[tap.first] : Blend(in[tap.first], in[tap.first + 1], tap.weight);
  }
}

void StretchRowDithered(const std::uint32_t* in, const std::vector<SharpTap>& taps, int row,
                        std::uint32_t* out) {
  for (std::size_t x = 0; x < taps.size(); ++x) {
    const SharpTap tap = taps[x];
    const std::uint32_t threshold = kLevels[(x + std::size_t(row)) & 3] * 64u + kDitherKeepsFirst;
    out[x] = in[tap.first + (tap.weight > threshold ? 1 : 0)];
  }
}

}  // namespace platform
