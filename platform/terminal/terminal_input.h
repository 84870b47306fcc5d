// Terminal bytes to PC key events: UTF-8 text mapped back to code page 437,
// the CSI and SS3 forms of the cursor and function keys, a lone ESC after a
// short silence, and key releases either from the kitty keyboard protocol or,
// without it, after a silence of repeats. Input split anywhere resumes where
// it stopped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/time.h"

namespace platform {

class TerminalInput {
 public:
  // A lone ESC is the Esc key once nothing follows it for this long.
  static constexpr Picoseconds kLoneEscTimeout = 30 * kPicosecondsPerMillisecond;
  // Without key releases from the terminal a key counts as held while its
  // repeats come. Its first repeat follows the terminal's auto-repeat delay
  // (typically 250-600 ms), later ones come 25-40 times a second: a key is
  // released after 550 ms without a repeat after its press, 80 ms after one.
  static constexpr Picoseconds kPressSilence = 550 * kPicosecondsPerMillisecond;
  static constexpr Picoseconds kRepeatSilence = 80 * kPicosecondsPerMillisecond;

  struct TimedKey {
    Picoseconds when = 0;
    KeyEvent event;
  };

  // The terminal reports press, repeat and release (kitty flags 1 and 2).
  void SetKittyProtocol(bool on) { kitty_ = on; }

  // Bytes read at emulated time `now`.
  void Feed(std::string_view bytes, Picoseconds now);
  // Ends the silences that have lasted until `now`: a lone ESC, a held key.
  void Expire(Picoseconds now);
  // When the next silence ends, if one is running.
  std::optional<Picoseconds> NextDeadline() const;
  // The key events found so far, in order, with times that never go back.
  std::vector<TimedKey> TakeEvents();

  // Answers to the start-up query, which are not input.
  bool SawKittyAnswer() const { return sawKittyAnswer_; }
  bool SawDeviceAttributes() const { return sawDeviceAttributes_; }

 private:
  enum class EventType { Legacy, Press, Repeat, Release };

  void Parse(Picoseconds now, bool force);
  std::size_t ParseOne(std::string_view bytes, Picoseconds now, bool force);
  std::size_t ParseCsi(std::string_view bytes, Picoseconds now);
  std::size_t ParseText(std::string_view bytes, Picoseconds now, bool force);
  void DispatchCsi(std::string_view parameters, char final, Picoseconds now);
  void DispatchKittyKey(unsigned code, unsigned modifiers, EventType type, Picoseconds now);

  void Key(PcKey key, EventType type, Picoseconds now);
  void Typed(char32_t character, Picoseconds now);
  void Tap(const KeyEvent& event, Picoseconds now);
  void ReleaseHeld(Picoseconds now);
  void Emit(Picoseconds when, KeyEvent event);

  bool kitty_ = false;
  std::string buffer_;  // an unfinished sequence
  Picoseconds bufferSince_ = 0;
  std::optional<PcKey> held_;  // without the kitty protocol
  Picoseconds heldLast_ = 0;
  bool heldRepeated_ = false;
  std::vector<TimedKey> events_;
  Picoseconds lastWhen_ = 0;
  bool sawKittyAnswer_ = false;
  bool sawDeviceAttributes_ = false;
};

}  // namespace platform
