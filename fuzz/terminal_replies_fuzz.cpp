// libFuzzer harness of what the terminal sends: the reply filter alone, and
// the filter with the key decoder behind it. Byte 0 chooses the kitty
// protocol, byte 1 seeds where the rest is cut. The same bytes give the same
// input, answers and key events whether they arrive whole or in pieces at
// one moment; fed over time with the silences expiring in between, event
// times never go back, whatever is held has a deadline to end it, and nothing
// is held once the terminal has been quiet.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/keys/terminal_keys.h"
#include "platform/terminal/keys/terminal_replies.h"

namespace {

using platform::Picoseconds;
using platform::TerminalKeys;
using platform::TerminalReplies;

constexpr Picoseconds kStart = platform::kPicosecondsPerSecond;
constexpr Picoseconds kLater = kStart + 10 * platform::kPicosecondsPerSecond;
using Events = decltype(std::declval<TerminalKeys&>().TakeEvents());

// A small generator, so that one seed byte gives a whole pattern of cuts.
struct Cuts {
  std::uint32_t state;
  std::size_t Next() {
    state = state * 1103515245u + 12345u;
    return 1 + (state >> 16) % 7;
  }
};

bool SameAnswers(const TerminalReplies& a, const TerminalReplies& b) {
  for (const std::uint32_t id : {31u, 32u, 33u, 0u, 1u}) {
    if (a.KittyOk(id) != b.KittyOk(id)) return false;
  }
  return a.KittyAnswered() == b.KittyAnswered() &&
         a.DeviceAttributes() == b.DeviceAttributes() && a.Sixel() == b.Sixel() &&
         a.AreaWidth() == b.AreaWidth() && a.AreaHeight() == b.AreaHeight() &&
         a.CellWidth() == b.CellWidth() && a.CellHeight() == b.CellHeight() &&
         a.SixelWidth() == b.SixelWidth() && a.SixelHeight() == b.SixelHeight();
}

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

Events Drain(TerminalKeys& keys, Picoseconds now) {
  keys.Expire(now);
  // A second silence after the first: the key held since the first ends.
  keys.Expire(now + kLater);
  return keys.TakeEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool kitty = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  TerminalReplies whole;
  std::string wholeInput = whole.Filter(bytes);
  wholeInput += whole.TakeUnfinished();
  TerminalReplies split;
  std::string splitInput;
  Cuts cuts{data[1]};
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = cuts.Next();
    splitInput += split.Filter(bytes.substr(at, piece));
    at += piece;
  }
  splitInput += split.TakeUnfinished();
  fuzz::Check(splitInput == wholeInput, "split input passes the same bytes on");
  fuzz::Check(SameAnswers(whole, split), "split input gives the same answers");
  fuzz::Check(!whole.Holding() && !split.Holding(), "nothing held after the silence");

  TerminalKeys wholeKeys;
  wholeKeys.Input().SetKittyProtocol(kitty);
  wholeKeys.Feed(bytes, kStart);
  const Events wholeEvents = Drain(wholeKeys, kLater);
  TerminalKeys splitKeys;
  splitKeys.Input().SetKittyProtocol(kitty);
  cuts = Cuts{data[1]};
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = cuts.Next();
    splitKeys.Feed(bytes.substr(at, piece), kStart);
    at += piece;
  }
  fuzz::Check(SameEvents(wholeEvents, Drain(splitKeys, kLater)), "split input gives the same keys");
  fuzz::Check(SameAnswers(wholeKeys.Replies(), splitKeys.Replies()),
              "split keys give the same answers");

  TerminalKeys timed;
  timed.Input().SetKittyProtocol(kitty);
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
    const auto deadline = timed.NextDeadline();
    fuzz::Check(!timed.Replies().Holding() || deadline, "what is held has a deadline");
    fuzz::Check(!deadline || *deadline > now, "nothing due is left after an expiry");
  }
  now += kLater;
  timed.Expire(now);
  take();
  fuzz::Check(!timed.Replies().Holding(), "nothing held after a long silence");
  return 0;
}
