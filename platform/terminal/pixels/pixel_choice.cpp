#include "platform/terminal/pixels/pixel_choice.h"

#include <string_view>

namespace platform {
namespace {

constexpr int kAssumedCellWidth = 8;
constexpr int kAssumedCellHeight = 16;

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
    width = facts.pixelWidth / facts.columns;
    height = facts.pixelHeight / facts.rows;
  } else if (answers.cellWidth > 0 && answers.cellHeight > 0) {
    width = answers.cellWidth;
    height = answers.cellHeight;
  } else if (answers.areaWidth > 0 && answers.areaHeight > 0) {
    width = answers.areaWidth / facts.columns;
    height = answers.areaHeight / facts.rows;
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
  pixels.sixelWidth = answers.sixelWidth;
  pixels.sixelHeight = answers.sixelHeight;
  if (answers.kittyShared) {
    pixels.medium = KittyMedium::SharedMemory;
  } else if (answers.kittyFile) {
    pixels.medium = KittyMedium::TemporaryFile;
  }
  return pixels;
}

}  // namespace platform
