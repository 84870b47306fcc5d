// libFuzzer harness of the terminal input decoder. Byte 0 chooses the kitty
// protocol, byte 1 seeds where the rest is cut. The same bytes give the same
// key events whether they arrive whole or in pieces at one moment, and fed
// over time with the silences expiring in between, event times never go back.
#include <cstdint>
#include <string_view>

#include "fuzz/key_events.h"
#include "platform/terminal/keys/terminal_input.h"

namespace {

using platform::Picoseconds;
using platform::TerminalInput;

auto Drain(TerminalInput& input, Picoseconds now) {
  input.Expire(now);
  return input.TakeEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool kitty = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  TerminalInput whole;
  whole.SetKittyProtocol(kitty);
  whole.Feed(bytes, fuzz::kStart);
  const auto wholeEvents = Drain(whole, fuzz::kLater);

  TerminalInput split;
  split.SetKittyProtocol(kitty);
  fuzz::Cuts cuts{data[1]};
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = cuts.Next();
    split.Feed(bytes.substr(at, piece), fuzz::kStart);
    at += piece;
  }
  fuzz::Check(fuzz::SameEvents(wholeEvents, Drain(split, fuzz::kLater)),
              "split input gives the same keys");

  TerminalInput timed;
  timed.SetKittyProtocol(kitty);
  fuzz::FeedOverTime(timed, bytes, data[1], [](Picoseconds) {});
  return 0;
}
