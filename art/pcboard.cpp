#include "art/pcboard.h"

#include <cctype>
#include <cstring>

#include "art/cell_page.h"

namespace art {

namespace {

constexpr std::uint32_t kWidth = 80;

int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWith(Bytes bytes, std::size_t at, const char* text) {
  const std::size_t length = std::strlen(text);
  return at + length <= bytes.size() && std::memcmp(&bytes[at], text, length) == 0;
}

}  // namespace

LoadResult LoadPcBoard(Bytes art) {
  CellPage page(kWidth, false);
  std::uint32_t column = 0, row = 0;
  std::uint8_t attribute = 0x07;
  const auto tooTall = [&] {
    return Broken("taller than " + std::to_string(page.MostRows()) + " rows");
  };
  for (std::size_t at = 0; at < art.size(); ++at) {
    const std::uint8_t c = art[at];
    if (c == 0x1A) break;
    if (c == '\n') {
      ++row;
      column = 0;
      continue;
    }
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (c == '@') {
      if (StartsWith(art, at, "@X") && at + 3 < art.size() && HexDigit(art[at + 2]) >= 0 &&
          HexDigit(art[at + 3]) >= 0) {
        attribute = static_cast<std::uint8_t>(HexDigit(art[at + 2]) << 4 | HexDigit(art[at + 3]));
        at += 3;
        continue;
      }
      if (StartsWith(art, at, "@CLS@")) {
        page.Clear();
        column = row = 0;
        at += 4;
        continue;
      }
      if (StartsWith(art, at, "@POS:")) {
        std::size_t end = at + 5;
        std::uint32_t to = 0;
        while (end < art.size() && std::isdigit(art[end]) && to < 1000) to = to * 10 + (art[end++] - '0');
        if (end > at + 5 && end < art.size() && art[end] == '@') {
          column = to > 0 ? std::min(to, kWidth) - 1 : 0;
          at = end;
          continue;
        }
      }
    }
    if (c == '\t') {
      column = std::min<std::uint32_t>((column / 8 + 1) * 8, kWidth - 1);
      continue;
    }
    if (column >= kWidth) {
      column = 0;
      ++row;
    }
    if (!page.Reach(row)) return tooTall();
    page.Put(column++, row, c, attribute);
  }
  if (!page.Reach(row > 0 && column == 0 ? row - 1 : row)) return tooTall();
  return {page.Finish(), {}};
}

}  // namespace art
