#include "platform/terminal/pixels/pixel_choice.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

constexpr int kAssumedCellWidth = 8;
constexpr int kAssumedCellHeight = 16;
// xterm's default, for a terminal that does not tell its largest image.
constexpr int kAssumedLargestSixel = 1000;
// What a terminal tells is taken up to this; beyond it is nonsense.
constexpr int kLargestCell = 4096;
constexpr int kLargestSixel = 1 << 16;

// A cell size, 0 x 0 where either is not a size at all.
void Bounded(int width, int height, int& outWidth, int& outHeight) {
  if (width <= 0 || height <= 0) return;
  outWidth = std::min(width, kLargestCell);
  outHeight = std::min(height, kLargestCell);
}

std::string_view Forced(const TerminalFacts& facts) {
  return facts.forced ? std::string_view(facts.forced) : std::string_view();
}

}  // namespace

bool AskForPixels(const TerminalFacts& facts) {
  const std::string_view forced = Forced(facts);
  if (forced == "cells") return false;
  return forced == "kitty" || forced == "sixel" || !facts.insideTmux;
}

void CellSize(const TerminalFacts& facts, const PixelAnswers& answers, int& width, int& height) {
  width = height = 0;
  if (facts.columns <= 0 || facts.rows <= 0) return;
  if (facts.pixelWidth > 0 && facts.pixelHeight > 0) {
    Bounded(facts.pixelWidth / facts.columns, facts.pixelHeight / facts.rows, width, height);
  } else if (answers.cellWidth > 0 && answers.cellHeight > 0) {
    Bounded(answers.cellWidth, answers.cellHeight, width, height);
  } else if (answers.areaWidth > 0 && answers.areaHeight > 0) {
    Bounded(answers.areaWidth / facts.columns, answers.areaHeight / facts.rows, width, height);
  }
}

std::optional<TerminalPixels> ChoosePixels(const TerminalFacts& facts,
                                           const PixelAnswers& answers) {
  if (!AskForPixels(facts)) return std::nullopt;
  const std::string_view forced = Forced(facts);
  TerminalPixels pixels;
  CellSize(facts, answers, pixels.cellWidth, pixels.cellHeight);
  const bool forcedProtocol = forced == "kitty" || forced == "sixel";
  if (forcedProtocol) {
    pixels.protocol = forced == "kitty" ? PixelProtocol::Kitty : PixelProtocol::Sixel;
    if (pixels.cellWidth <= 0 || pixels.cellHeight <= 0) {
      pixels.cellWidth = kAssumedCellWidth;
      pixels.cellHeight = kAssumedCellHeight;
    }
  } else if (pixels.cellWidth <= 0 || pixels.cellHeight <= 0) {
    return std::nullopt;
  } else if (answers.kittyDirect) {
    pixels.protocol = PixelProtocol::Kitty;
  } else if (answers.sixel) {
    pixels.protocol = PixelProtocol::Sixel;
  } else {
    return std::nullopt;
  }
  const bool told = answers.sixelWidth > 0 && answers.sixelHeight > 0;
  pixels.sixelWidth = told ? std::min(answers.sixelWidth, kLargestSixel) : kAssumedLargestSixel;
  pixels.sixelHeight = told ? std::min(answers.sixelHeight, kLargestSixel) : kAssumedLargestSixel;
  if (answers.kittyShared) {
    pixels.medium = KittyMedium::SharedMemory;
  } else if (answers.kittyFile) {
    pixels.medium = KittyMedium::TemporaryFile;
  }
  return pixels;
}

}  // namespace platform
