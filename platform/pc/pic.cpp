#include "platform/pc/pic.h"

namespace platform {

bool Pic::TakeRequest(int line) {
  const auto bit = static_cast<std::uint8_t>(1 << line);
  if ((pending_ & bit) == 0 || Masked(line)) return false;
  pending_ = static_cast<std::uint8_t>(pending_ & ~bit);
  return true;
}

}  // namespace platform
