#include "platform/testing/headless.h"

#include <algorithm>

#include "platform/pc/machine.h"
#include "platform/pc/program_exit.h"

namespace platform {

void HeadlessPresenter::At(Picoseconds when, const KeyEvent& event) {
  timed_.push_back({when, event});
}

void HeadlessPresenter::TypeAt(Picoseconds when, std::string_view cp437) {
  for (const KeyEvent& event : TypedText(cp437)) At(when, event);
}

void HeadlessPresenter::AtKeyWait(std::vector<KeyEvent> group) {
  groups_.push_back(std::move(group));
}

void HeadlessPresenter::TypeAtKeyWait(std::string_view cp437) {
  AtKeyWait(TypedText(cp437));
}

void HeadlessPresenter::PressAtKeyWait(PcKey key) {
  AtKeyWait(Pressed(key));
}

void HeadlessPresenter::Present(const DisplayState& display) {
  ++presents_;
  if (observer_) observer_(display);
}

void HeadlessPresenter::Poll(InputSink& sink) {
  if (sink.Now() > timeLimit_) throw ProgramExit{kTimeLimitReached};
  // Timed keys go to the machine at once: its keyboard delivers each when due.
  for (; !timed_.empty(); timed_.pop_front()) {
    sink.QueueKey(std::max(timed_.front().when, sink.Now()), timed_.front().event);
  }
}

void HeadlessPresenter::KeyWait(InputSink& sink) {
  ++keyWaits_;
  if (groups_.empty()) return;
  for (const KeyEvent& event : groups_.front()) sink.QueueKey(sink.Now(), event);
  groups_.pop_front();
}

std::vector<KeyEvent> TypedText(std::string_view cp437) {
  std::vector<KeyEvent> events;
  for (const char character : cp437) {
    const std::vector<KeyEvent> typed = TypedCharacter(static_cast<std::uint8_t>(character));
    events.insert(events.end(), typed.begin(), typed.end());
  }
  return events;
}

std::vector<KeyEvent> TypedLine(std::string_view cp437) {
  std::vector<KeyEvent> events = TypedText(cp437);
  events.push_back(KeyDown(PcKey::Enter));
  events.push_back(KeyUp(PcKey::Enter));
  return events;
}

std::vector<KeyEvent> Pressed(PcKey key) {
  return {KeyDown(key), KeyUp(key)};
}

namespace {

constexpr int kColumns = 80;

std::string RowBytes(const DisplayState& display, int row, int which) {
  std::string bytes(kColumns, '\0');
  for (int column = 0; column < kColumns; ++column) {
    const std::size_t cell =
        (display.startAddress + static_cast<std::size_t>((row - 1) * kColumns + column)) * 2;
    bytes[static_cast<std::size_t>(column)] = static_cast<char>(
        display.textMemory[(cell + static_cast<std::size_t>(which)) % kTextMemoryBytes]);
  }
  return bytes;
}

}  // namespace

std::string ScreenRowText(const DisplayState& display, int row) {
  return RowBytes(display, row, 0);
}

std::string ScreenRowAttributes(const DisplayState& display, int row) {
  return RowBytes(display, row, 1);
}

std::string ScreenRowText(const Machine& machine, int row) {
  return ScreenRowText(machine.Display(), row);
}

std::string ScreenRowAttributes(const Machine& machine, int row) {
  return ScreenRowAttributes(machine.Display(), row);
}

}  // namespace platform
