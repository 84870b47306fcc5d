#include "platform/terminal/pixel_choice.h"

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

void CellSize(const TerminalFacts& facts, const TerminalReplies& replies, int& width, int& height) {
  width = height = 0;
  if (facts.columns <= 0 || facts.rows <= 0) return;
  if (facts.pixelWidth > 0 && facts.pixelHeight > 0) {
    width = facts.pixelWidth / facts.columns;
    height = facts.pixelHeight / facts.rows;
  } else if (replies.CellWidth() > 0 && replies.CellHeight() > 0) {
    width = replies.CellWidth();
    height = replies.CellHeight();
  } else if (replies.AreaWidth() > 0 && replies.AreaHeight() > 0) {
    width = replies.AreaWidth() / facts.columns;
    height = replies.AreaHeight() / facts.rows;
  }
}

std::optional<TerminalPixels> ChoosePixels(const TerminalFacts& facts,
                                           const TerminalReplies& replies) {
  if (!AskForPixels(facts)) return std::nullopt;
  const std::string_view forced = Forced(facts);
  TerminalPixels pixels;
  CellSize(facts, replies, pixels.cellWidth, pixels.cellHeight);
  const bool forcedProtocol = forced == "kitty" || forced == "sixel";
  if (forcedProtocol) {
    pixels.protocol = forced == "kitty" ? PixelProtocol::Kitty : PixelProtocol::Sixel;
    if (pixels.cellWidth <= 0 || pixels.cellHeight <= 0) {
      pixels.cellWidth = kAssumedCellWidth;
      pixels.cellHeight = kAssumedCellHeight;
    }
  } else if (pixels.cellWidth <= 0 || pixels.cellHeight <= 0) {
    return std::nullopt;
  } else if (replies.KittyOk(kKittyQueryDirect)) {
    pixels.protocol = PixelProtocol::Kitty;
  } else if (replies.Sixel()) {
    pixels.protocol = PixelProtocol::Sixel;
  } else {
    return std::nullopt;
  }
  pixels.sixelWidth = replies.SixelWidth();
  pixels.sixelHeight = replies.SixelHeight();
  if (replies.KittyOk(kKittyQueryShared)) {
    pixels.medium = KittyMedium::SharedMemory;
  } else if (replies.KittyOk(kKittyQueryFile)) {
    pixels.medium = KittyMedium::TemporaryFile;
  }
  return pixels;
}

}  // namespace platform
