#include "platform/terminal/keys/terminal_keys.h"

#include <algorithm>

namespace platform {

void TerminalKeys::Feed(std::string_view bytes, Picoseconds now) {
  if (bytes.empty()) return;
  // What had been quiet long enough before these bytes came ends first.
  Expire(now);
  input_.Feed(replies_.Filter(bytes), now);
  if (replies_.Holding()) heldSince_ = now;
}

void TerminalKeys::Expire(Picoseconds now) {
  // Held through a whole silence: not an answer but keys, which the decoder
  // takes as having been quiet since they came.
  if (replies_.Holding() && now - heldSince_ >= TerminalInput::kEscTimeout) {
    input_.Feed(replies_.TakeUnfinished(), heldSince_);
  }
  input_.Expire(now);
  if (now != lastExpire_) cutSinceExpire_ = false;
  lastExpire_ = now;
}

std::optional<Picoseconds> TerminalKeys::NextDeadline() const {
  std::optional<Picoseconds> deadline = input_.NextDeadline();
  if (replies_.Holding()) {
    const Picoseconds held = heldSince_ + TerminalInput::kEscTimeout;
    deadline = deadline ? std::min(*deadline, held) : held;
  }
  return deadline;
}

std::chrono::nanoseconds TerminalKeys::WaitLimit(std::chrono::nanoseconds timeout) {
  const std::optional<Picoseconds> deadline = NextDeadline();
  if (!deadline || cutSinceExpire_) return timeout;
  cutSinceExpire_ = true;
  // Rounded up: a wait that ends a little early would find the silence
  // still running.
  const Picoseconds left = std::max<Picoseconds>(*deadline - lastExpire_, 0);
  return std::min(timeout, std::chrono::nanoseconds((left + 999) / 1000));
}

}  // namespace platform
