// A fresh machine per test with the canvas at its program-start values, the
// text memory filled with a marker so that stray writes show.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "viewer/canvas.h"

namespace viewer {

class CanvasTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kMarker = 0xA5;

  platform::NullPresenter presenter_;  // the machine only holds the text memory
  platform::Machine machine_{platform::MachineOptions{}, presenter_};

  void SetUp() override {
    std::memset(platform::TextMemory(), kMarker, platform::kTextMemoryBytes);
    InitCanvas();
    ClearCanvas();
  }

  static std::uint16_t Cell(std::uint32_t column, std::uint32_t row) {
    return CanvasCell(column, row);
  }
  // The characters of a row as text.
  static std::string RowText(std::uint32_t row, std::uint32_t columns = kCanvasColumns) {
    std::string text;
    for (std::uint32_t column = 1; column <= columns; ++column) {
      text.push_back(static_cast<char>(Cell(column, row) & 0xFF));
    }
    return text;
  }
  static bool CanvasBlank() {
    for (std::uint32_t row = 1; row <= kCanvasRows; ++row) {
      for (std::uint32_t column = 1; column <= kCanvasColumns; ++column) {
        if (Cell(column, row) != kBlankCell) return false;
      }
    }
    return true;
  }
  // Text memory past the canvas still holds the marker.
  static bool NothingBeyondCanvas() {
    const std::uint8_t* memory = platform::TextMemory();
    for (std::size_t i = 2 * kCanvasCells; i < platform::kTextMemoryBytes; ++i) {
      if (memory[i] != kMarker) return false;
    }
    return true;
  }
};

}  // namespace viewer
