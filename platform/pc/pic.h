// The primary 8259 interrupt controller, as far as the programs see it:
//   20h  command (end of interrupt: accepted, nothing to do here)
//   21h  interrupt mask register (bit n set: line n masked)
// A line raised while masked keeps one pending request, served on unmask.
#pragma once

#include <cstdint>

namespace platform {

class Pic {
 public:
  std::uint8_t Mask() const { return mask_; }
  void SetMask(std::uint8_t mask) { mask_ = mask; }
  bool Masked(int line) const { return (mask_ >> line & 1) != 0; }

  void Request(int line) { pending_ = static_cast<std::uint8_t>(pending_ | 1 << line); }
  // True (and the request cleared) when `line` has a request it may deliver.
  bool TakeRequest(int line) {
    const auto bit = static_cast<std::uint8_t>(1 << line);
    if ((pending_ & bit) == 0 || Masked(line)) return false;
    pending_ = static_cast<std::uint8_t>(pending_ & ~bit);
    return true;
  }

 private:
  // Timer, keyboard and the cascade enabled, as the BIOS leaves them.
  std::uint8_t mask_ = 0xB8;
  std::uint8_t pending_ = 0;
};

}  // namespace platform
