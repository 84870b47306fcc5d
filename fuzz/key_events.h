// What the harnesses of the key path share: one seed byte's pattern of cuts,
// key events compared, and a decoder fed over time with its silences
// expiring in between, whose event times must never go back or run ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/pc/time.h"

namespace fuzz {

inline constexpr platform::Picoseconds kStart = platform::kPicosecondsPerSecond;
inline constexpr platform::Picoseconds kLater = kStart + 10 * platform::kPicosecondsPerSecond;

// A small generator, so that one seed byte gives a whole pattern of cuts.
struct Cuts {
  std::uint32_t state;
  std::size_t Next() {
    state = state * 1103515245u + 12345u;
    return 1 + (state >> 16) % 7;
  }
};

template <class Events>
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

// Feeds `bytes` to `keys` in pieces with gaps between them, each silence
// expired when due; `afterStep(now)` checks what else must hold after each.
// Returns the time reached.
template <class Keys, class AfterStep>
platform::Picoseconds FeedOverTime(Keys& keys, std::string_view bytes, std::uint8_t seed,
                                   AfterStep afterStep) {
  Cuts gaps{seed ^ 0x5Au};
  platform::Picoseconds now = kStart;
  platform::Picoseconds last = 0;
  auto take = [&] {
    for (const auto& key : keys.TakeEvents()) {
      Check(key.when >= last, "event times never go back");
      Check(key.when <= now, "no event from the future");
      last = key.when;
    }
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = gaps.Next();
    keys.Feed(bytes.substr(at, piece), now);
    at += piece;
    take();
    now += static_cast<platform::Picoseconds>(gaps.Next() * gaps.Next()) * 10 *
           platform::kPicosecondsPerMillisecond;
    if (const auto deadline = keys.NextDeadline(); deadline && *deadline <= now) {
      keys.Expire(*deadline);
      take();
    }
    keys.Expire(now);
    take();
    afterStep(now);
  }
  now += kLater;
  keys.Expire(now);
  take();
  return now;
}

}  // namespace fuzz
