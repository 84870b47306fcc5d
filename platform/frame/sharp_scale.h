// Stretching the "sharp" way: nearest neighbour up to the next whole multiple
// of the source, then smoothed down to the target. A target pixel shows one
// source pixel, or blends two neighbours where the edge between them falls
// inside it, so every source column or row comes out equally wide: no blur at
// whole multiples, no uneven columns between them.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// What one of `target` pixels shows of `source` pixels: `first`, blended with
// the next by `weight` (0-256, the next one's share).
struct SharpTap {
  int first = 0;
  std::uint32_t weight = 0;
  bool operator==(const SharpTap&) const = default;
};
std::vector<SharpTap> SharpTaps(int source, int target);

// Two 0xFFRRGGBB pixels mixed, `weight` (0-256) of `b`.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
  const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
  return 0xFF000000 | (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

// A row of such pixels: `out` = `a` mixed with `weight` (0-256) of `b`.
void BlendRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
              std::uint32_t* out, int width);

// `in` stretched by `taps` into `out` (taps.size() pixels), each blend mixed.
void StretchRow(const std::uint32_t* in, const std::vector<SharpTap>& taps, std::uint32_t* out);

// The same for a display of few colours: a blend shows one of its two
// pixels, the next one where its share passes a threshold that an ordered
// pattern varies with the column and `row` (0 or more). Only the row's own
// colours come out, and over four rows each source pixel covers its share.
// A blend of at most this share shows its first pixel wherever it falls in
// the pattern.
inline constexpr std::uint32_t kDitherKeepsFirst = 32;
void StretchRowDithered(const std::uint32_t* in, const std::vector<SharpTap>& taps, int row,
                        std::uint32_t* out);

}  // namespace platform
