#include "platform/terminal/cells/captured_screen.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/terminal/cells/terminal_colour.h"

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::uint8_t kLightGrey = 7;

struct Pen {
  std::uint8_t foreground = kLightGrey;
  std::uint8_t background = 0;
  bool basicForeground = true;  // one of the eight that bold brightens
  bool bold = false;
  bool reverse = false;

  std::uint8_t Attribute() const {
    std::uint8_t shownForeground = foreground;
    if (bold && basicForeground && shownForeground < 8) shownForeground += 8;
    std::uint8_t shownBackground = background;
    if (reverse) std::swap(shownForeground, shownBackground);
    // Bit 7 blinks: a bright background has to make do with the dark one.
    return static_cast<std::uint8_t>((shownBackground & 7) << 4 | (shownForeground & 0x0F));
  }
};

std::uint8_t PcColourOf256(unsigned index) {
  if (index < 16) return PcColourOfAnsi(static_cast<std::uint8_t>(index));
  return PcColourOfAnsi(NearestAnsi(Xterm256Rgb(static_cast<std::uint8_t>(index & 0xFF))));
}

std::vector<unsigned> SgrNumbers(std::string_view parameters) {
  std::vector<unsigned> numbers{0};
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + static_cast<unsigned>(c - '0');
      if (numbers.back() > 0xFFFF) numbers.back() = 0xFFFF;
    } else {
      numbers.push_back(0);  // ';' and ':' both separate here
    }
  }
  return numbers;
}

void ApplySgr(std::string_view parameters, Pen& pen) {
  const std::vector<unsigned> n = SgrNumbers(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const unsigned code = n[i];
    // 38 and 48: 5;index or 2;red;green;blue.
    if ((code == 38 || code == 48) && i + 1 < n.size()) {
      std::uint8_t colour = 0;
      if (n[i + 1] == 5 && i + 2 < n.size()) {
        colour = PcColourOf256(n[i + 2]);
        i += 2;
      } else if (n[i + 1] == 2 && i + 4 < n.size()) {
        const Rgb rgb{static_cast<std::uint8_t>(n[i + 2]), static_cast<std::uint8_t>(n[i + 3]),
                      static_cast<std::uint8_t>(n[i + 4])};
        colour = PcColourOfAnsi(NearestAnsi(rgb));
        i += 4;
      } else {
        return;
      }
      if (code == 38) {
        pen.foreground = colour, pen.basicForeground = false;
      } else {
        pen.background = colour;
      }
      continue;
    }
    if (code == 0) {
      pen = Pen{};
    } else if (code == 1) {
      pen.bold = true;
    } else if (code == 22) {
      pen.bold = false;
    } else if (code == 7) {
      pen.reverse = true;
    } else if (code == 27) {
      pen.reverse = false;
    } else if (code >= 30 && code <= 37) {
      pen.foreground = PcColourOfAnsi(static_cast<std::uint8_t>(code - 30));
      pen.basicForeground = true;
    } else if (code == 39) {
      pen.foreground = kLightGrey, pen.basicForeground = true;
    } else if (code >= 90 && code <= 97) {
      pen.foreground = PcColourOfAnsi(static_cast<std::uint8_t>(code - 90 + 8));
      pen.basicForeground = false;
    } else if (code >= 40 && code <= 47) {
      pen.background = PcColourOfAnsi(static_cast<std::uint8_t>(code - 40));
    } else if (code == 49) {
      pen.background = 0;
    } else if (code >= 100 && code <= 107) {
      pen.background = PcColourOfAnsi(static_cast<std::uint8_t>(code - 100 + 8));
    }
  }
}

// An escape sequence at the front of `text` (which starts with ESC): how
// many bytes it takes, with SGR applied to the pen.
std::size_t SkipEscape(std::string_view text, Pen& pen) {
  if (text.size() < 2) return text.size();
  if (text[1] == '[') {
    std::size_t i = 2;
    while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7E)) ++i;
    if (i == text.size()) return i;
    if (text[i] == 'm') ApplySgr(text.substr(2, i - 2), pen);
    return i + 1;
  }
  if (text[1] == ']') {  // OSC, up to BEL or ESC backslash
    for (std::size_t i = 2; i < text.size(); ++i) {
      if (text[i] == '\a') return i + 1;
      if (text[i] == '\x1b') return std::min(text.size(), i + 2);
    }
    return text.size();
  }
  return 2;
}
}  // namespace

void ParseCapturedScreen(std::string_view text, std::uint8_t* textMemory) {
  for (int i = 0; i < kColumns * kRows; ++i) {
    textMemory[2 * i] = ' ';
    textMemory[2 * i + 1] = kLightGrey;
  }
  Pen pen;
  int row = 0;
  int column = 0;
  std::size_t i = 0;
  while (i < text.size() && row < kRows) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\x1b') {
      i += SkipEscape(text.substr(i), pen);
      continue;
    }
    if (byte == '\n') {
      ++row, column = 0, ++i;
      continue;
    }
    if (byte < 0x20) {
      ++i;
      continue;
    }
    std::uint8_t code = '?';
    if (const auto decoded = cp437::DecodeUtf8(text.substr(i))) {
      code = cp437::FromUnicode(decoded->character).value_or('?');
      i += decoded->length;
    } else {
      ++i;
    }
    if (column < kColumns) {
      textMemory[2 * (row * kColumns + column)] = code;
      textMemory[2 * (row * kColumns + column) + 1] = pen.Attribute();
    }
    ++column;
  }
}

}  // namespace platform
