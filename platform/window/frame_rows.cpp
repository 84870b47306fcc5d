#include "platform/window/frame_rows.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kCells = int(kTextMemoryBytes / 2);

}  // namespace

bool FrameRows::Update(const DisplayState& display, int width) {
  const LineLook look = LookOf(display);
  const Shared shared{look.colours, look.cellWidth, look.shift, display.blinkEnabled, width,
                      look.fontGeneration};
  const bool fresh = !built_ || !(shared == shared_);
  if (fresh) {
    built_ = true;
    shared_ = shared;
    const int frameWidth = kFrameColumns * look.cellWidth;
    columns_ = SharpTaps(frameWidth, width);
    for (SharpTap& tap : columns_) tap.first += look.shift;
    line_.resize(std::size_t(kFrameColumns + 1) * std::size_t(look.cellWidth));
    store_.resize(std::size_t(kVisibleLines) * std::size_t(width));
  }
  const int cells = LineCells(look);

  // Each line takes the slot of the kept line that showed the same, if any;
  // while scrolling these are the kept lines a few places on.
  keptKeys_ = keys_;
  keptSlots_ = slots_;
  taken_.fill(false);
  LinePlace place = FirstLine(display);
  int rowChecked = -1;  // the row address the two facts below are for
  bool rowSame = false;
  bool blinkHidden = false;
  int offset = 0;
  for (int y = 0; y < kVisibleLines; ++y) {
    if (place.rowAddress != rowChecked) {
      rowChecked = place.rowAddress;
      rowSame = !fresh && SameCells(display, place.rowAddress, cells);
      blinkHidden = BlinkHidesOnLine(display, look, place, cells);
    }
    const bool cursor = CursorOnLine(display, look, place, cells);
    keys_[y] = {place, cursor, cursor ? display.cursorLocation : std::uint16_t{0}, blinkHidden};
    const int kept = rowSame ? FindKept(keys_[y], y + offset) : -1;
    if (kept >= 0) {
      offset = kept - y;
      slots_[y] = keptSlots_[kept];
      taken_[slots_[y]] = true;
    } else {
      slots_[y] = -1;
    }
    changed_[y] = kept != y;
    place = NextLine(place, font_.height);
  }

  // The lines without a kept match are built into the slots nobody kept.
  int free = 0;
  place = FirstLine(display);
  for (int y = 0; y < kVisibleLines; ++y, place = NextLine(place, font_.height)) {
    if (slots_[y] >= 0) continue;
    while (taken_[free]) ++free;
    slots_[y] = free++;
    BuildInto(display, look, place, store_.data() + std::size_t(slots_[y]) * std::size_t(width));
  }
  std::copy_n(display.textMemory, text_.size(), text_.begin());
  return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

bool FrameRows::SameCells(const DisplayState& display, std::uint16_t rowAddress, int cells) const {
  // The cells wrap at the end of text memory.
  const int first = rowAddress % kCells;
  const int before = std::min(cells, kCells - first);
  return std::memcmp(display.textMemory + 2 * first, text_.data() + 2 * first,
                     std::size_t(2 * before)) == 0 &&
         std::memcmp(display.textMemory, text_.data(), std::size_t(2 * (cells - before))) == 0;
}

int FrameRows::FindKept(const Key& key, int guess) const {
  if (guess >= 0 && guess < kVisibleLines && keptKeys_[guess] == key) return guess;
  const auto found = std::find(keptKeys_.begin(), keptKeys_.end(), key);
  return found == keptKeys_.end() ? -1 : static_cast<int>(found - keptKeys_.begin());
}

void FrameRows::BuildInto(const DisplayState& display, const LineLook& look, LinePlace place,
                          std::uint32_t* out) {
  std::uint32_t* line = line_.data();
  BuildLine(display, font_, look, place, LineCells(look), line);
  StretchRow(line, columns_, out);
}

}  // namespace platform
