// Palette fades over the first 64 DAC entries, and the melt of the screen the
// viewer inherits.
#pragma once

#include <array>
#include <cstdint>

namespace viewer {

struct DacEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const DacEntry&) const = default;
};
using DacPalette = std::array<DacEntry, 64>;

extern DacPalette SavedPalette;

void SavePalette();
void BlackPalette();
void FadeIn();
void FadeOut();
void MeltScreen();

}  // namespace viewer
