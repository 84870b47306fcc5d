// Terminal bytes to PC key events. Two ways a terminal speaks:
// - legacy (xterm and the many like it): UTF-8 text, C0 controls for Ctrl
//   keys, ESC before a key for Alt, CSI and SS3 forms of the cursor and
//   function keys with xterm's modifier parameter; no key releases, so those
//   are guessed (KeyHoldGuess);
// - the kitty keyboard protocol with every key an escape code: press, repeat
//   and release of each key, modifier keys of their own, the text a key types.
// Input split anywhere resumes where it stopped; what is not a key is dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/time.h"
#include "platform/terminal/keys/key_hold_guess.h"

namespace platform {

class TerminalInput {
 public:
  // ESC and what follows it within this time are one key: a sequence, or Alt
  // with a key. Later, the ESC was the Esc key. Long enough for the bytes of
  // one key sent over a slow or busy link (terminal programs wait 50-100 ms),
  // short enough that Esc still answers at once.
  static constexpr Picoseconds kEscTimeout = 100 * kPicosecondsPerMillisecond;
  // Longer than any key's sequence: whatever grows beyond is dropped up to
  // its final byte.
  static constexpr std::size_t kLongestSequence = 64;

  // The terminal reports every key as an escape code with its event type
  // (kitty protocol flags 1, 2, 8 and 16).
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

  const KeyHoldGuess& Holds() const { return holds_; }

 private:
  enum class EventType { Legacy, Press, Repeat, Release };

  void Parse(Picoseconds now, bool force);
  std::size_t ParseOne(std::string_view bytes, Picoseconds now, bool force);
  std::size_t ParseEscape(std::string_view bytes, Picoseconds now, bool force);
  std::size_t ParseCsi(std::string_view bytes, Picoseconds now);
  std::size_t ParseText(std::string_view bytes, Picoseconds now, bool force);
  void Control(unsigned char byte, unsigned held, Picoseconds now);
  void DispatchCsi(std::string_view parameters, char final, Picoseconds now);
  void DispatchKittyKey(unsigned code, unsigned held, EventType type,
                        const std::vector<unsigned>& text, Picoseconds now);
  void TextKey(unsigned code, std::uint8_t scan, unsigned held, EventType type,
               const std::vector<unsigned>& text, Picoseconds now);

  void Key(PcKey key, unsigned held, EventType type, Picoseconds now);
  void Typed(char32_t character, Picoseconds now);
  void Tap(const KeyEvent& event, Picoseconds now);
  void Emit(Picoseconds when, KeyEvent event);
  void EmitAll(std::vector<TimedKey>& keys);

  bool kitty_ = false;
  std::string buffer_;  // an unfinished sequence
  Picoseconds bufferSince_ = 0;
  bool discarding_ = false;  // inside an overlong sequence
  KeyHoldGuess holds_;
  std::vector<TimedKey> events_;
  Picoseconds lastWhen_ = 0;
  bool sawKittyAnswer_ = false;
  bool sawDeviceAttributes_ = false;
};

}  // namespace platform
