#include "platform/pc/keyboard_controller.h"

#include <algorithm>

namespace platform {

void KeyboardController::Queue(Picoseconds when, const KeyEvent& event) {
  KeyByte completion{
      .hasByte = false, .endsEvent = true, .biosKey = event.biosKey, .ctrlBreak = event.ctrlBreak};
  if (event.scanBytes.empty()) {
    lastDue_ = std::max(when, lastDue_);
    queue_.push_back({lastDue_, completion});
    return;
  }
  for (std::size_t i = 0; i < event.scanBytes.size(); ++i) {
    lastDue_ = std::max(when, lastDue_ + kKeyByteGap);
    KeyByte byte;
    byte.value = event.scanBytes[i];
    if (i + 1 == event.scanBytes.size()) {
      byte.endsEvent = true;
      byte.biosKey = event.biosKey;
      byte.ctrlBreak = event.ctrlBreak;
    }
    queue_.push_back({lastDue_, byte});
  }
}

std::optional<Picoseconds> KeyboardController::NextQueuedArrival() const {
  const Queued& next = queue_.front();
  if (!next.byte.hasByte) return next.due;
  if (full_) return std::nullopt;
  const Picoseconds arrival = std::max(next.due, sendableFrom_);
  if (arrival > lastRead_) return std::max(arrival, lastRead_ + kKeyReadSettle);
  return arrival;
}

KeyByte KeyboardController::Arrive() {
  const KeyByte next = queue_.front().byte;
  queue_.pop_front();
  if (next.hasByte) {
    data_ = next;
    full_ = true;
  }
  return next;
}

KeyByte KeyboardController::TakeData(Picoseconds now) {
  lastRead_ = now;
  if (!full_) {
    KeyByte latest;
    latest.value = data_.value;
    return latest;
  }
  full_ = false;
  sendableFrom_ = now + kKeyByteGap;
  return data_;
}

std::vector<std::uint16_t> KeyboardController::BiosKeysOnTheirWay() const {
  std::vector<std::uint16_t> keys;
  if (full_ && data_.endsEvent && data_.biosKey) keys.push_back(*data_.biosKey);
  for (const Queued& queued : queue_) {
    if (queued.byte.endsEvent && queued.byte.biosKey) keys.push_back(*queued.byte.biosKey);
  }
  return keys;
}

}  // namespace platform
