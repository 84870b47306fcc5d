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

#include "fuzz/key_events.h"
#include "platform/terminal/keys/terminal_keys.h"
#include "platform/terminal/keys/terminal_replies.h"

namespace {

using platform::Picoseconds;
using platform::TerminalKeys;
using platform::TerminalReplies;

using fuzz::kLater;
using fuzz::kStart;
using Events = decltype(std::declval<TerminalKeys&>().TakeEvents());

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
  fuzz::Cuts cuts{data[1]};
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
  cuts = fuzz::Cuts{data[1]};
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = cuts.Next();
    splitKeys.Feed(bytes.substr(at, piece), kStart);
    at += piece;
  }
  fuzz::Check(fuzz::SameEvents(wholeEvents, Drain(splitKeys, kLater)), "split input gives the same keys");
  fuzz::Check(SameAnswers(wholeKeys.Replies(), splitKeys.Replies()),
              "split keys give the same answers");

  TerminalKeys timed;
  timed.Input().SetKittyProtocol(kitty);
  fuzz::FeedOverTime(timed, bytes, data[1], [&](Picoseconds now) {
    const auto deadline = timed.NextDeadline();
    fuzz::Check(!timed.Replies().Holding() || deadline, "what is held has a deadline");
    fuzz::Check(!deadline || *deadline > now, "nothing due is left after an expiry");
  });
  fuzz::Check(!timed.Replies().Holding(), "nothing held after a long silence");
  return 0;
}
