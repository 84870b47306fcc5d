// The terminal's answers to our queries, taken out of what it sends before
// the keys see it: kitty graphics replies (APC G ... ST), the text area and
// cell sizes in pixels (CSI 4 ; h ; w t and CSI 6 ; h ; w t), the largest
// sixel image (CSI ? 2 ; 0 ; w ; h S). The primary
// device attributes (CSI ? ... c) are read and passed on, since they also end
// the keyboard-protocol query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class TerminalReplies {
 public:
  // What of `bytes` is not an answer of ours, in order. An answer split
  // across calls is held until it is whole: however the bytes are split,
  // what comes out, with TakeUnfinished at the end, and the answers read
  // are the same.
  std::string Filter(std::string_view bytes);
  // Whether bytes are held as the start of an answer, or an overlong one is
  // being dropped: either lasts until the answer ends or the terminal has
  // gone quiet.
  bool Holding() const { return !pending_.empty() || discarding_; }
  // What is held as the start of an answer, once the terminal has gone
  // quiet: a lone ESC is the Esc key after all.
  std::string TakeUnfinished();

  // A kitty graphics reply "OK" for this image id, and any reply at all.
  bool KittyOk(std::uint32_t id) const;
  bool KittyAnswered() const { return kittyAnswered_; }
  // Device attributes seen so far, and whether one listed 4 (sixel).
  int DeviceAttributes() const { return deviceAttributes_; }
  bool Sixel() const { return sixel_; }
  // Pixels of the text area and of a cell; 0 until answered.
  int AreaWidth() const { return areaWidth_; }
  int AreaHeight() const { return areaHeight_; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  // The largest sixel image, from xterm's graphics attributes; 0 untold.
  int SixelWidth() const { return sixelWidth_; }
  int SixelHeight() const { return sixelHeight_; }

 private:
  std::size_t TakeApc(std::string_view bytes);
  std::size_t TakeCsi(std::string_view bytes, std::string& kept);

  std::string pending_;
  bool discarding_ = false;  // inside an overlong APC, up to its ST
  std::uint32_t okIds_[4] = {};
  int okCount_ = 0;
  bool kittyAnswered_ = false;
  int deviceAttributes_ = 0;
  bool sixel_ = false;
  int areaWidth_ = 0;
  int areaHeight_ = 0;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  int sixelWidth_ = 0;
  int sixelHeight_ = 0;
};

}  // namespace platform
