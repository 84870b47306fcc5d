#include "art/tundra.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "art/cell_page.h"

namespace art {

LoadResult LoadTundra(Bytes art) {
  if (art.size() < kTundraHeaderBytes) return Broken("header cut short");
  if (art[0] != 24 || std::memcmp(&art[1], "TUNDRA24", 8) != 0) {
    return Broken("no TUNDRA24 mark at its start");
  }
  constexpr std::uint32_t kWidth = 80;
  CellPage page(kWidth, true);
  std::uint32_t column = 0, row = 0;
  std::uint32_t foreground = 0xAAAAAA, background = 0x000000;
  for (std::size_t at = kTundraHeaderBytes; at < art.size(); ++at) {
    const std::uint8_t command = art[at];
    if (command == 1) {
      if (at + 8 >= art.size()) return Broken("a position is cut short at byte " + std::to_string(at));
      const std::uint32_t toRow = BigEndian32(&art[at + 1]);
      const std::uint32_t toColumn = BigEndian32(&art[at + 5]);
      if (toColumn >= kWidth) {
        return Broken("a position at column " + std::to_string(toColumn) + " of 80");
      }
      row = toRow;
      column = toColumn;
      at += 8;
      continue;
    }
    std::uint8_t character = command;
    if (command == 2 || command == 4 || command == 6) {
      const std::size_t needs = command == 6 ? 9 : 5;
      if (at + needs >= art.size()) return Broken("a colour is cut short at byte " + std::to_string(at));
      character = art[at + 1];
      const std::uint32_t first = BigEndian32(&art[at + 2]) & 0xFFFFFF;
      if (command == 2) foreground = first;
      if (command == 4) background = first;
      if (command == 6) {
        foreground = first;
        background = BigEndian32(&art[at + 6]) & 0xFFFFFF;
      }
      at += needs;
    }
    if (column >= kWidth) {
      column = 0;
      ++row;
    }
    if (!page.Reach(row)) return Broken("taller than " + std::to_string(page.MostRows()) + " rows");
    page.Put(column, row, character, 0x07);
    page.PutColours(column++, row, foreground, background);
  }
  if (!page.Reach(0)) return Broken("no cells");
  return {page.Finish(), {}};
}

}  // namespace art

namespace art {

namespace {

std::uint32_t Distance(std::uint32_t a, std::uint32_t b) {
  std::uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

}  // namespace

void ToSixteenColours(Picture& picture, std::uint32_t columns, std::uint32_t rows) {
  if (picture.colours.empty()) return;
  columns = std::min(columns, picture.width);
  rows = std::min(rows, picture.height);
  std::map<std::uint32_t, std::uint64_t> uses;
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      const std::size_t cell = std::size_t{row} * picture.width + column;
      ++uses[picture.colours[2 * cell]];
      ++uses[picture.colours[2 * cell + 1]];
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint64_t>> ranked(uses.begin(), uses.end());
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  Palette palette{};
  const std::size_t kept = std::min<std::size_t>(ranked.size(), 16);
  for (std::size_t i = 0; i < kept; ++i) palette[i] = ranked[i].first;
  std::map<std::uint32_t, std::uint8_t> nearest;
  const auto indexOf = [&](std::uint32_t colour) {
    const auto found = nearest.find(colour);
    if (found != nearest.end()) return found->second;
    std::uint8_t best = 0;
    for (std::size_t i = 1; i < std::max<std::size_t>(kept, 1); ++i) {
      if (Distance(palette[i], colour) < Distance(palette[best], colour)) {
        best = static_cast<std::uint8_t>(i);
      }
    }
    nearest.emplace(colour, best);
    return best;
  };
  const std::size_t cells = std::size_t{picture.width} * picture.height;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    picture.cells[2 * cell + 1] = static_cast<std::uint8_t>(
        indexOf(picture.colours[2 * cell]) | indexOf(picture.colours[2 * cell + 1]) << 4);
  }
  picture.colours.clear();
  picture.palette = palette;
  picture.iceColours = true;
}

}  // namespace art
