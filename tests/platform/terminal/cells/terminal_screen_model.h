// A small terminal for the output tests: it understands exactly the
// sequences a correct encoder may send (cursor moves, SGR colours, scrolling
// with a scroll region, erasing, cursor visibility and shape, the Linux
// console's palette) and fails on anything else, so a test can check what a
// real terminal would show.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/cp437.h"

namespace platform::testing {

class ScreenModel {
 public:
  struct Cell {
    char32_t glyph = U'#';  // what was there before the program
    std::string foreground = "?";
    std::string background = "?";
  };

  explicit ScreenModel(int rows = 25, int columns = 80)
      : rows_(rows), columns_(columns), cells_(rows * columns), bottom_(rows - 1) {}

  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
        i = Osc(bytes, i + 2);
      } else if (c == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "unexpected escape at " << i;
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        Csi(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
        i = end + 1;
      } else if (c == '\r') {
        column_ = 0, ++i;
      } else if (c == '\n') {
        ASSERT_LT(row_, bottom_) << "a line feed that scrolls";
        ++row_, ++i;
      } else {
        const auto decoded = cp437::DecodeUtf8(bytes.substr(i));
        ASSERT_TRUE(decoded) << "bad UTF-8 at " << i;
        // Past the last column a glyph would wrap, which the encoder must avoid.
        ASSERT_LT(column_, columns_) << "a glyph that wraps";
        cells_[row_ * columns_ + column_] = {decoded->character, foreground_, background_};
        ++column_;
        i += decoded->length;
      }
    }
  }

  const Cell& At(int row, int column) const { return cells_[row * columns_ + column]; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  // The last shape asked for: "3 q" (DECSCUSR), "?2c" (the console's), "".
  const std::string& CursorShape() const { return cursorShape_; }
  // The console palette entry of an ANSI colour: "rrggbb", or "" for its own.
  const std::string& PaletteEntry(int ansi) const { return palette_[ansi]; }

 private:
  static std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find(';', start), text.size());
      numbers.push_back(end > start ? std::stoi(text.substr(start, end - start)) : 0);
      start = end + 1;
    }
    return numbers;
  }

  // ESC ] P nrrggbb or ESC ] R, from just after the bracket; where next.
  std::size_t Osc(std::string_view bytes, std::size_t i) {
    if (i < bytes.size() && bytes[i] == 'R') {
      palette_ = {};
      return i + 1;
    }
    if (i + 8 > bytes.size() || bytes[i] != 'P') {
      ADD_FAILURE() << "unexpected OSC at " << i;
      return bytes.size();
    }
    const int ansi = std::stoi(std::string(bytes.substr(i + 1, 1)), nullptr, 16);
    palette_[ansi] = std::string(bytes.substr(i + 2, 6));
    return i + 8;
  }

  void Erase(int from, int to) {
    for (int cell = from; cell < to; ++cell) cells_[cell] = {U' ', "erased", background_};
  }

  void Csi(const std::string& parameters, char final) {
    if (parameters == "?25" && (final == 'h' || final == 'l')) {
      cursorVisible_ = final == 'h';
      return;
    }
    if ((final == 'q' && !parameters.empty() && parameters.back() == ' ') ||
        (final == 'c' && !parameters.empty() && parameters[0] == '?')) {
      cursorShape_ = parameters + final;
      return;
    }
    const std::vector<int> n = Numbers(parameters);
    const int first = n[0] == 0 ? 1 : n[0];
    switch (final) {
      case 'H':  // cursor position
        row_ = first - 1;
        column_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
        break;
      case 'C': column_ = std::min(column_ + first, columns_ - 1); break;  // cursor forward
      case 'r':  // scroll region; homes the cursor
        top_ = parameters.empty() ? 0 : first - 1;
        bottom_ = parameters.empty() ? rows_ - 1 : n[1] - 1;
        row_ = column_ = 0;
        break;
      case 'S': Scroll(first); break;   // scroll up
      case 'T': Scroll(-first); break;  // scroll down
      case 'm': Sgr(n); break;
      case 'K':  // erase to the end of the line
        ASSERT_TRUE(parameters.empty());
        Erase(row_ * columns_ + column_, (row_ + 1) * columns_);
        break;
      case 'J':  // erase below, or everything
        if (parameters == "2") {
          Erase(0, rows_ * columns_);
        } else {
          ASSERT_TRUE(parameters.empty());
          Erase(row_ * columns_ + column_, rows_ * columns_);
        }
        break;
      default: ADD_FAILURE() << "unexpected CSI " << parameters << final;
    }
  }

  void Scroll(int lines) {
    const int height = bottom_ - top_ + 1;
    std::vector<Cell> region(cells_.begin() + top_ * columns_,
                             cells_.begin() + (bottom_ + 1) * columns_);
    for (int row = 0; row < height; ++row) {
      const int from = row + lines;
      for (int column = 0; column < columns_; ++column) {
        cells_[(top_ + row) * columns_ + column] =
            from >= 0 && from < height
                ? region[from * columns_ + column]
                : Cell{U' ', "fill", background_};  // erased in the background in force
      }
    }
  }

  void Sgr(const std::vector<int>& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int code = n[i];
      if (code == 0) {
        foreground_ = background_ = "default";
      } else if ((code == 38 || code == 48) && i + 1 < n.size()) {
        const std::size_t count = n[i + 1] == 2 ? 3 : 1;
        std::string colour = n[i + 1] == 2 ? "rgb" : "256:";
        for (std::size_t k = 0; k < count; ++k) colour += " " + std::to_string(n[i + 2 + k]);
        (code == 38 ? foreground_ : background_) = colour;
        i += 1 + count;
      } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
        foreground_ = "16:" + std::to_string(code);
      } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
        background_ = "16:" + std::to_string(code);
      } else {
        ADD_FAILURE() << "unexpected SGR " << code;
      }
    }
  }

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  int top_ = 0;
  int bottom_;
  std::string foreground_ = "default";
  std::string background_ = "default";
  bool cursorVisible_ = true;
  std::string cursorShape_;
  std::array<std::string, 16> palette_{};
};

}  // namespace platform::testing
