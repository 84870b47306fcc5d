#include "viewer/viewing.h"

#include <algorithm>

#include "viewer/art_view.h"
#include "viewer/canvas.h"
#include "viewer/console.h"
#include "viewer/palette.h"
#include "viewer/vga.h"

namespace viewer {

ShortString ViewFileName;
std::uint16_t ScrollPosition = 0;
std::uint8_t ScrollDirection = 0;

namespace {

constexpr std::uint32_t kScreenRows = 25;
constexpr std::uint32_t kScanLinesPerRow = 16;
constexpr int kPeriodsPerTick = 40;
constexpr int kTicksPerAutomaticStep = 5;

bool SteeringKeyHeld() {
  return ReadScanCode() == kScanDown || ReadScanCode() == kScanUp || ReadScanCode() == kScanEsc;
}

// A held key moves up to its bound and stops there; it never turns.
void KeyStep() {
  ScrollDirection = ReadScanCode();
  if (ScrollDirection == kScanDown && ScrollPosition < MaxScrollPosition()) {
    ++ScrollPosition;
  } else if (ScrollDirection == kScanUp && ScrollPosition > 1) {
    --ScrollPosition;
  }
  ShowScanLine(ScrollPosition);
  WaitScrollTick();
}

// A turn at an end costs the whole step: the view rests there once.
void AutomaticStep() {
  if (ScrollDirection == kScanDown) {
    if (ScrollPosition < MaxScrollPosition()) {
      ++ScrollPosition;
    } else {
      ScrollDirection = kScanUp;
    }
  } else if (ScrollDirection == kScanUp) {
    if (ScrollPosition >= 2) {
      --ScrollPosition;
    } else {
      ScrollDirection = kScanDown;
    }
  }
  for (int tick = 0; tick < kTicksPerAutomaticStep; ++tick) WaitScrollTick();
  ShowScanLine(ScrollPosition);
}

}  // namespace

void InitViewing() {
  ScrollPosition = 0;
  ScrollDirection = 0;
}

std::uint16_t MaxScrollPosition() {
  const std::uint32_t rows = std::min(TextCanvas.HighestRow, kCanvasRows);
  if (rows <= kScreenRows) return 0;
  return static_cast<std::uint16_t>((rows - kScreenRows) * kScanLinesPerRow);
}

void WaitScrollTick() {
  for (int period = 0; period < kPeriodsPerTick; ++period) WaitHorizontalPeriod();
}

void ScrollStep() {
  if (SteeringKeyHeld()) {
    KeyStep();
  } else {
    AutomaticStep();
  }
}

// Interrupts stay masked throughout: the keys are sampled from the keyboard
// controller and all timing comes from the retrace signals.
void ViewFile() {
  MaskInterrupts();
  SavePalette();
  FadeOut();
  HideCursor();
  if (VideoMode != 3) SetTextMode(3);
  SetEightDotMode();
  BlackPalette();
  ScrollPosition = 0;
  const bool ownFormat = LoadArtFile(ViewFileName);
  ShowScanLine(0);
  FadeIn();
  ScrollDirection = kScanDown;
  while (ScrollDirection != kScanEsc) ScrollStep();
  // Shift, Ctrl and Alt releases during the viewing were never seen.
  ClearShiftFlags();
  FadeOut();
  SetTextColour(7);
  SetTextBackground(0);
  ClearConsole();
  SetNineDotMode();
  BlackPalette();
  if (ownFormat) EndArtView();
  SetPresetRowScan(0);
  SetStartAddress(0);
  ShowCursor();
  UnmaskInterrupts();
}

}  // namespace viewer
