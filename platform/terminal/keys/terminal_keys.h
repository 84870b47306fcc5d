// All that the terminal sends, on one timeline: its answers to our queries
// taken out (TerminalReplies), the rest decoded into key events
// (TerminalInput). Bytes held as the start of an answer keep a silence of
// their own, as an unfinished key does: a lone ESC is the Esc key once it
// has lasted the Esc timeout, whichever stage holds it.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/time.h"
#include "platform/terminal/keys/terminal_input.h"
#include "platform/terminal/keys/terminal_replies.h"

namespace platform {

class TerminalKeys {
 public:
  // Bytes read at emulated time `now`.
  void Feed(std::string_view bytes, Picoseconds now);
  // Ends the silences that have lasted until `now`.
  void Expire(Picoseconds now);
  // When the next silence ends, if one is running.
  std::optional<Picoseconds> NextDeadline() const;
  std::vector<TimedKey> TakeEvents() { return input_.TakeEvents(); }

  // How long a wait for input, begun after the latest Expire, may last:
  // `timeout`, cut so as to wake when a silence ends. A silence only ends as
  // emulated time moves on, so once cut, waits are not cut again until an
  // Expire at a later time (no spinning while the machine sleeps ahead of
  // the host).
  std::chrono::nanoseconds WaitLimit(std::chrono::nanoseconds timeout);

  TerminalInput& Input() { return input_; }
  const TerminalInput& Input() const { return input_; }
  const TerminalReplies& Replies() const { return replies_; }

 private:
  TerminalReplies replies_;
  TerminalInput input_;
  Picoseconds heldSince_ = 0;  // the latest byte of what the replies hold
  Picoseconds lastExpire_ = 0;
  bool cutSinceExpire_ = false;  // a wait was cut since time last moved
};

}  // namespace platform
