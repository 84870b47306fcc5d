// The page that stream formats (PCBoard, Tundra) draw on: a fixed width,
// rows added as the cursor reaches them, never more than kMostCells.
#pragma once

#include <cstdint>
#include <vector>

#include "art/picture.h"

namespace art {

class CellPage {
 public:
  CellPage(std::uint32_t width, bool colours) : width_(width), colours_(colours) {}

  std::uint32_t width() const { return width_; }
  std::uint32_t MostRows() const { return static_cast<std::uint32_t>(kMostCells / width_); }
  // False when `row` (0-based) is past the most rows a picture may have.
  bool Reach(std::uint32_t row) {
    if (row >= MostRows()) return false;
    while (rows_ <= row) {
      ++rows_;
      for (std::uint32_t i = 0; i < width_; ++i) {
        cells_.push_back(' ');
        cells_.push_back(0x07);
        if (colours_) {
          colours_list_.push_back(0xAAAAAA);
          colours_list_.push_back(0x000000);
        }
      }
    }
    return true;
  }
  void Put(std::uint32_t column, std::uint32_t row, std::uint8_t character, std::uint8_t attribute) {
    const std::size_t cell = std::size_t{row} * width_ + column;
    cells_[2 * cell] = character;
    cells_[2 * cell + 1] = attribute;
  }
  void PutColours(std::uint32_t column, std::uint32_t row, std::uint32_t foreground,
                  std::uint32_t background) {
    const std::size_t cell = std::size_t{row} * width_ + column;
    colours_list_[2 * cell] = foreground;
    colours_list_[2 * cell + 1] = background;
  }
  void Clear() {
    rows_ = 0;
    cells_.clear();
    colours_list_.clear();
  }
  Picture Finish() {
    Picture picture;
    picture.width = width_;
    picture.height = rows_;
    picture.cells = std::move(cells_);
    picture.colours = std::move(colours_list_);
    return picture;
  }

 private:
  std::uint32_t width_;
  bool colours_;
  std::uint32_t rows_ = 0;
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint32_t> colours_list_;
};

}  // namespace art
