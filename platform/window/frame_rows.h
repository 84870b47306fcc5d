// The monitor picture as its 400 lines, each built from text memory and
// stretched to a width once, then kept for as long as what it shows stays
// the same: a scroll by scan lines builds only the lines that come into view,
// a blinking cursor only its own lines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame/font.h"
#include "platform/frame/frame_builder.h"
#include "platform/pc/presenter.h"
#include "platform/frame/sharp_scale.h"

namespace platform {

class FrameRows {
 public:
  explicit FrameRows(const Font& font) : font_(font) {}

  // Brings the lines up to date with `display`, each stretched to `width`
  // pixels the sharp way. Says whether any line changed; the first call always does.
  bool Update(const DisplayState& display, int width);

  int Width() const { return shared_.width; }
  const std::uint32_t* Line(int line) const {
    return store_.data() + std::size_t(slots_[line]) * std::size_t(shared_.width);
  }
  // Whether the line shows anything else than at the previous update.
  bool Changed(int line) const { return changed_[line]; }

 private:
  // What all lines depend on alike: a change rebuilds every line.
  struct Shared {
    std::array<std::uint32_t, 16> colours{};
    int cellWidth = 0;
    int shift = 0;
    bool blinkEnabled = false;
    int width = 0;
    std::uint32_t fontGeneration = 0;
    bool operator==(const Shared&) const = default;
  };
  // What one line shows besides its cells.
  struct Key {
    LinePlace place;
    bool cursor = false;
    std::uint16_t cursorLocation = 0;
    bool blinkHidden = false;
    bool operator==(const Key&) const = default;
  };

  bool SameCells(const DisplayState& display, std::uint16_t rowAddress, int cells) const;
  // The previous update's line that showed `key`, trying `guess` first; -1
  // where there is none.
  int FindKept(const Key& key, int guess) const;
  void BuildInto(const DisplayState& display, const LineLook& look, LinePlace place,
                 std::uint32_t* out);

  Font font_;
  bool built_ = false;
  Shared shared_;
  std::vector<SharpTap> columns_;  // for each stretched pixel, its pixels in the unpanned line
  std::vector<std::uint32_t> line_;
  std::vector<std::uint32_t> store_;                   // kVisibleLines slots of `width` pixels
  std::array<std::uint8_t, kTextMemoryBytes> text_{};  // what the kept lines were built from
  std::array<Key, kVisibleLines> keys_{};
  std::array<int, kVisibleLines> slots_{};
  std::array<bool, kVisibleLines> changed_{};
  std::array<Key, kVisibleLines> keptKeys_{};
  std::array<int, kVisibleLines> keptSlots_{};
  std::array<bool, kVisibleLines> taken_{};
};

}  // namespace platform
