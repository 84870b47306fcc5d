// The presenter for tests: a script of keys, frames handed to an observer,
// and helpers that read the screen as displayed.
//
// Keys come at emulated times (At) or at the next key wait (AtKeyWait and
// its helpers): each time the program blocks in a BIOS key read with an
// empty buffer, the next group is delivered at that moment. A program that
// blocks with the script used up ends its run: RunOn returns
// kInputExhausted (-1, machine.h). A program that runs past the time limit
// without waiting for a key (a polling loop nobody stops) ends with
// kTimeLimitReached.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/presenter.h"

namespace platform {

class Machine;

inline constexpr int kTimeLimitReached = -2;

class HeadlessPresenter final : public Presenter {
 public:
  using FrameObserver = std::function<void(const DisplayState&)>;

  // Script: keys at an emulated time (in order of time) ...
  void At(Picoseconds when, const KeyEvent& event);
  void TypeAt(Picoseconds when, std::string_view cp437);
  // ... and groups for the next key waits, one group a wait.
  void AtKeyWait(std::vector<KeyEvent> group);
  void TypeAtKeyWait(std::string_view cp437);  // the whole string, one group
  void PressAtKeyWait(PcKey key);              // down and up, one group
  void PressAtKeyWait(std::vector<KeyEvent> group) { AtKeyWait(std::move(group)); }

  void OnFrame(FrameObserver observer) { observer_ = std::move(observer); }
  std::uint64_t Presents() const { return presents_; }
  std::size_t KeyWaits() const { return keyWaits_; }
  void SetTimeLimit(Picoseconds limit) { timeLimit_ = limit; }
  void SetUsable(bool usable) { usable_ = usable; }
  const std::string& TeletypeOutput() const { return teletype_; }

  // Presenter
  void Present(const DisplayState& display) override;
  void Poll(InputSink& sink) override;
  void WaitForInput(std::chrono::nanoseconds) override {}
  void KeyWait(InputSink& sink) override;
  void Teletype(std::uint8_t character) override {
    teletype_.push_back(static_cast<char>(character));
  }
  bool Usable() const override { return usable_; }

 private:
  struct Timed {
    Picoseconds when;
    KeyEvent event;
  };
  std::deque<Timed> timed_;
  std::deque<std::vector<KeyEvent>> groups_;
  FrameObserver observer_;
  std::uint64_t presents_ = 0;
  std::size_t keyWaits_ = 0;
  Picoseconds timeLimit_ = 600 * kPicosecondsPerSecond;
  bool usable_ = true;
  std::string teletype_;
};

// The events of typing a code page 437 string (US layout, with releases).
std::vector<KeyEvent> TypedText(std::string_view cp437);
// The same, then Enter pressed and released.
std::vector<KeyEvent> TypedLine(std::string_view cp437);
// A key pressed and released.
std::vector<KeyEvent> Pressed(PcKey key);

// Screen row `row` (1-25) as displayed, from the start address: its 80
// characters (code page 437 bytes) and its 80 attributes.
std::string ScreenRowText(const DisplayState& display, int row);
std::string ScreenRowAttributes(const DisplayState& display, int row);
// The same on the current screen of a machine.
std::string ScreenRowText(const Machine& machine, int row);
std::string ScreenRowAttributes(const Machine& machine, int row);

}  // namespace platform
