#include "viewer/palette.h"

#include <algorithm>

#include "platform/pc/pc.h"
#include "viewer/console.h"
#include "viewer/vga.h"

namespace viewer {

DacPalette SavedPalette{};

namespace {

constexpr int kPasses = 64;
constexpr std::uint8_t kEntries = 64;
constexpr int kMeltCells = 2000;
constexpr std::uint8_t kBlank = 0x20;

// Each component moves on its own and never past its saved value, so one
// standing above it stays; 64 passes bring every other one home.
std::uint8_t StepUp(std::uint8_t value, std::uint8_t saved) {
  return value < saved ? static_cast<std::uint8_t>(value + 1) : value;
}

std::uint8_t StepDown(std::uint8_t value, std::uint8_t) {
  return value > 0 ? static_cast<std::uint8_t>(value - 1) : value;
}

// 64 passes, one a frame, each giving every component of the first 64
// entries the step from its value now and its saved value.
void Fade(std::uint8_t (*step)(std::uint8_t value, std::uint8_t saved)) {
  for (int pass = 0; pass < kPasses; ++pass) {
    WaitVerticalRetrace();
    for (std::uint8_t i = 0; i < kEntries; ++i) {
      std::uint8_t red = 0;
      std::uint8_t green = 0;
      std::uint8_t blue = 0;
      ReadDacEntry(i, red, green, blue);
      const DacEntry& saved = SavedPalette[i];
      WriteDacEntry(i, step(red, saved.red), step(green, saved.green), step(blue, saved.blue));
    }
  }
}

}  // namespace

void SavePalette() {
  for (std::uint8_t i = 0; i < kEntries; ++i) {
    DacEntry& entry = SavedPalette[i];
    ReadDacEntry(i, entry.red, entry.green, entry.blue);
  }
}

void BlackPalette() {
  for (std::uint8_t i = 0; i < kEntries; ++i) WriteDacEntry(i, 0, 0, 0);
}

void FadeIn() {
  Fade(StepUp);
}

void FadeOut() {
  Fade(StepDown);
}

// The first 25 rows count down to blanks, the highest codes last; codes up to
// the blank and all attributes stay.
void MeltScreen() {
  std::uint8_t highest = 0;
  const std::uint8_t* cells = platform::TextMemory();
  for (int i = 0; i < kMeltCells; ++i) highest = std::max(highest, cells[2 * i]);
  for (int pass = 1; pass <= highest; ++pass) {
    DelayMs(5);
    std::uint8_t* memory = platform::TextMemory();
    for (int i = 0; i < kMeltCells; ++i) {
      if (memory[2 * i] > kBlank) --memory[2 * i];
    }
  }
}

}  // namespace viewer
