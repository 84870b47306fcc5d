// libFuzzer harness of the terminal input decoder. Byte 0 chooses the kitty
// protocol, byte 1 seeds where the rest is cut. The same bytes give the same
// key events whether they arrive whole or in pieces at one moment, and fed
// over time with the silences expiring in between, event times never go back.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/keys/terminal_input.h"

namespace {

using platform::Picoseconds;
using platform::TerminalInput;

constexpr Picoseconds kStart = platform::kPicosecondsPerSecond;
constexpr Picoseconds kLater = kStart + 10 * platform::kPicosecondsPerSecond;
using Events = decltype(std::declval<TerminalInput&>().TakeEvents());

bool SameEvents(const Events& a, const Events& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].when != b[i].when || a[i].event.scanBytes != b[i].event.scanBytes ||
        a[i].event.biosKey != b[i].event.biosKey || a[i].event.ctrlBreak != b[i].event.ctrlBreak) {
      return false;
    }
  }
  return true;
}

// A small generator, so that one seed byte gives a whole pattern of cuts.
struct Cuts {
  std::uint32_t state;
  std::size_t Next() {
    state = state * 1103515245u + 12345u;
    return 1 + (state >> 16) % 7;
  }
};

Events Drain(TerminalInput& input, Picoseconds now) {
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
  whole.Feed(bytes, kStart);
  const auto wholeEvents = Drain(whole, kLater);

  TerminalInput split;
  split.SetKittyProtocol(kitty);
  Cuts cuts{data[1]};
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = cuts.Next();
    split.Feed(bytes.substr(at, piece), kStart);
    at += piece;
  }
  fuzz::Check(SameEvents(wholeEvents, Drain(split, kLater)), "split input gives the same keys");

  TerminalInput timed;
  timed.SetKittyProtocol(kitty);
  Cuts gaps{data[1] ^ 0x5Au};
  Picoseconds now = kStart;
  Picoseconds last = 0;
  auto take = [&] {
    for (const auto& key : timed.TakeEvents()) {
      fuzz::Check(key.when >= last, "event times never go back");
      fuzz::Check(key.when <= now, "no event from the future");
      last = key.when;
    }
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = gaps.Next();
    timed.Feed(bytes.substr(at, piece), now);
    at += piece;
    take();
    now += static_cast<Picoseconds>(gaps.Next() * gaps.Next()) * 10 *
           platform::kPicosecondsPerMillisecond;
    if (const auto deadline = timed.NextDeadline(); deadline && *deadline <= now) {
      timed.Expire(*deadline);
      take();
    }
    timed.Expire(now);
    take();
  }
  now = kLater + now;
  timed.Expire(now);
  take();
  return 0;
}
