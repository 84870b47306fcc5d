#include "platform/terminal/keys/terminal_input.h"

#include <algorithm>
#include <charconv>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';

// kitty's codes of keys outside Unicode.
constexpr unsigned kKittyPrivateFirst = 57344;
constexpr unsigned kKittyPrivateLast = 63743;
constexpr unsigned kKittyCapsLock = 57358;
constexpr unsigned kKittyScrollLock = 57359;
constexpr unsigned kKittyNumLock = 57360;
constexpr unsigned kKittyKeypad0 = 57399;
constexpr unsigned kKittyKeypadAdd = 57413;
constexpr unsigned kKittyKeypadEnter = 57414;
constexpr unsigned kKittyKeypadLeft = 57417;
constexpr unsigned kKittyKeypadDelete = 57426;
constexpr unsigned kKittyLeftShift = 57441;
// xterm's modifyOtherKeys form: CSI 27 ; modifiers ; code ~
constexpr unsigned kXtermOtherKey = 27;

constexpr unsigned kModifierBits = kShiftHeld | kAltHeld | kCtrlHeld;

bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// Numbers of a CSI parameter string: fields split by ';', sub-fields by ':'.
// Empty ones are 0. Nothing when a character is neither.
std::optional<std::vector<std::vector<unsigned>>> SplitParameters(std::string_view text) {
  std::vector<std::vector<unsigned>> fields(1, std::vector<unsigned>(1, 0));
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if (*p == ';') {
      fields.emplace_back(1, 0);
      ++p;
    } else if (*p == ':') {
      fields.back().push_back(0);
      ++p;
    } else {
      unsigned value = 0;
      const auto result = std::from_chars(p, end, value);
      if (result.ptr == p || result.ec != std::errc()) return std::nullopt;
      fields.back().back() = value;
      p = result.ptr;
    }
  }
  return fields;
}

unsigned Number(const std::vector<std::vector<unsigned>>& fields, std::size_t field,
                std::size_t sub, unsigned absent) {
  if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] == 0) {
    return absent;
  }
  return fields[field][sub];
}

std::optional<PcKey> TildeKey(unsigned number) {
  switch (number) {
    case 1:
    case 7: return PcKey::Home;
    case 2: return PcKey::Insert;
    case 3: return PcKey::Delete;
    case 4:
    case 8: return PcKey::End;
    case 5: return PcKey::PageUp;
    case 6: return PcKey::PageDown;
    case 11: return PcKey::F1;
    case 12: return PcKey::F2;
    case 13: return PcKey::F3;
    case 14: return PcKey::F4;
    case 15: return PcKey::F5;
    case 17: return PcKey::F6;
    case 18: return PcKey::F7;
    case 19: return PcKey::F8;
    case 20: return PcKey::F9;
    case 21: return PcKey::F10;
    case 23: return PcKey::F11;
    case 24: return PcKey::F12;
    default: return std::nullopt;
  }
}

// The final byte of CSI and SS3 forms of the cursor keys and F1-F4.
std::optional<PcKey> FinalKey(char final) {
  switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    default: return std::nullopt;
  }
}

// kitty's codes of keys that type nothing.
std::optional<PcKey> KittyFunctionalKey(unsigned code) {
  switch (code) {
    case 27: return PcKey::Esc;
    case 13:
    case kKittyKeypadEnter: return PcKey::Enter;
    case 9: return PcKey::Tab;
    case 8:
    case 127: return PcKey::Backspace;
    case kKittyCapsLock: return PcKey::CapsLock;
    case kKittyScrollLock: return PcKey::ScrollLock;
    case kKittyNumLock: return PcKey::NumLock;
    case kKittyKeypadLeft: return PcKey::Left;
    case kKittyKeypadLeft + 1: return PcKey::Right;
    case kKittyKeypadLeft + 2: return PcKey::Up;
    case kKittyKeypadLeft + 3: return PcKey::Down;
    case kKittyKeypadLeft + 4: return PcKey::PageUp;
    case kKittyKeypadLeft + 5: return PcKey::PageDown;
    case kKittyKeypadLeft + 6: return PcKey::Home;
    case kKittyKeypadLeft + 7: return PcKey::End;
    case kKittyKeypadLeft + 8: return PcKey::Insert;
    case kKittyKeypadDelete: return PcKey::Delete;
    case kKittyLeftShift: return PcKey::LeftShift;
    case kKittyLeftShift + 1:  // left control
    case kKittyLeftShift + 7: return PcKey::Ctrl;
    case kKittyLeftShift + 2:  // left alt
    case kKittyLeftShift + 8: return PcKey::Alt;
    case kKittyLeftShift + 6: return PcKey::RightShift;
    default: return std::nullopt;
  }
}

// Scan codes of the keypad's text keys, KP_0 to KP_ADD in kitty's order:
// 0-9, decimal, divide (a grey key, E0h 35h), multiply, subtract, add.
constexpr std::uint8_t kKeypadScans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47,
                                         0x48, 0x49, 0x53, 0x35, 0x37, 0x4A, 0x4E};

// The key that types control code `byte` with Ctrl.
std::uint8_t ControlKeyCharacter(unsigned char byte) {
  switch (byte) {
    case 0x00: return '2';
    case 0x1C: return '\\';
    case 0x1D: return ']';
    case 0x1E: return '6';
    case 0x1F: return '-';
    default: return static_cast<std::uint8_t>('a' + byte - 1);
  }
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

void TerminalInput::Feed(std::string_view bytes, Picoseconds now) {
  if (bytes.empty()) return;
  bufferSince_ = now;  // the silence is counted from the latest byte
  buffer_.append(bytes);
  Parse(now, false);
}

void TerminalInput::Expire(Picoseconds now) {
  if (!buffer_.empty() && now - bufferSince_ >= kEscTimeout) Parse(now, true);
  std::vector<TimedKey> released;
  holds_.Expire(now, released);
  EmitAll(released);
}

std::optional<Picoseconds> TerminalInput::NextDeadline() const {
  std::optional<Picoseconds> deadline = holds_.Deadline();
  if (!buffer_.empty()) {
    const Picoseconds escape = bufferSince_ + kEscTimeout;
    deadline = deadline ? std::min(*deadline, escape) : escape;
  }
  return deadline;
}

std::vector<TimedKey> TerminalInput::TakeEvents() {
  std::vector<TimedKey> taken;
  taken.swap(events_);
  return taken;
}

// `force`: the silence after the bytes has run out, so an unfinished
// sequence is taken for what its bytes stand for on their own.
void TerminalInput::Parse(Picoseconds now, bool force) {
  std::size_t used = 0;
  while (used < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(used);
    if (discarding_) {
      // The rest of an overlong sequence, up to its final byte.
      std::size_t i = 0;
      while (i < rest.size() && rest[i] >= 0x20 && rest[i] < 0x40) ++i;
      if (i < rest.size()) {
        discarding_ = false;
        if (IsFinal(rest[i])) ++i;
      }
      used += i;
      continue;
    }
    const std::size_t taken = ParseOne(rest, now, force);
    if (taken == 0) break;
    used += taken;
  }
  buffer_.erase(0, used);
}

std::size_t TerminalInput::ParseOne(std::string_view bytes, Picoseconds now, bool force) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) return ParseEscape(bytes, now, force);
  if (first < 0x20 || first == 0x7F) {
    Control(first, 0, now);
    return 1;
  }
  return ParseText(bytes, now, force);
}

void TerminalInput::Control(unsigned char byte, unsigned held, Picoseconds now) {
  switch (byte) {
    case '\r':
    case '\n': Key(PcKey::Enter, held, EventType::Legacy, now); return;
    case '\t': Key(PcKey::Tab, held, EventType::Legacy, now); return;
    case 0x08:
    case 0x7F: Key(PcKey::Backspace, held, EventType::Legacy, now); return;
    case 0x03:
      if (held == 0) {
        Tap(CtrlBreak(), now);
        return;
      }
      break;
    default: break;
  }
  Tap(ModifiedCharacter(ControlKeyCharacter(byte), held | kCtrlHeld), now);
}

std::size_t TerminalInput::ParseEscape(std::string_view bytes, Picoseconds now, bool force) {
  if (bytes.size() == 1) {
    if (!force) return 0;
    Key(PcKey::Esc, 0, EventType::Legacy, now);
    return 1;
  }
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') {
    const std::size_t used = ParseCsi(bytes, now);
    if (used > 0 || !force) return used;
    return bytes.size();  // cut short by silence: a broken sequence, dropped
  }
  if (second == 'O') {
    if (bytes.size() == 2 && !force) return 0;
    if (bytes.size() >= 3 && IsFinal(bytes[2])) {
      if (const auto key = FinalKey(bytes[2])) Key(*key, 0, EventType::Legacy, now);
      if (bytes[2] == 'M') Key(PcKey::Enter, 0, EventType::Legacy, now);  // keypad Enter
      return 3;
    }
  }
  // ESC before another key is Alt with it; before ESC or text beyond ASCII,
  // the Esc key.
  if (second == kEsc || second >= 0x80) {
    Key(PcKey::Esc, 0, EventType::Legacy, now);
    return 1;
  }
  if (second < 0x20 || second == 0x7F) {
    Control(second, kAltHeld, now);
  } else {
    Tap(ModifiedCharacter(second, kAltHeld), now);
  }
  return 2;
}

// ESC [ parameters intermediates final. 0 while unfinished.
std::size_t TerminalInput::ParseCsi(std::string_view bytes, Picoseconds now) {
  std::size_t i = 2;
  bool intermediates = false;  // no key has them
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F) {
    if (bytes[i] <= 0x2F) intermediates = true;
    ++i;
  }
  if (i == bytes.size()) {
    if (i < kLongestSequence) return 0;
    discarding_ = true;  // the rest goes up to its final byte
    return i;
  }
  if (!IsFinal(bytes[i])) return i;  // broken off by a control or other byte: dropped
  if (i < kLongestSequence && !intermediates) DispatchCsi(bytes.substr(2, i - 2), bytes[i], now);
  return i + 1;
}

std::size_t TerminalInput::ParseText(std::string_view bytes, Picoseconds now, bool force) {
  const std::size_t expected = Utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
  if (bytes.size() < expected) {
    const bool continuing = std::all_of(bytes.begin() + 1, bytes.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    });
    if (continuing && !force) return 0;
    return 1;
  }
  const auto decoded = cp437::DecodeUtf8(bytes.substr(0, expected));
  if (!decoded) return 1;
  Typed(decoded->character, now);
  return decoded->length;
}

void TerminalInput::DispatchCsi(std::string_view parameters, char final, Picoseconds now) {
  if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) {
    // Private answers: CSI ? flags u from kitty, CSI ? ... c for the device.
    if (parameters[0] == '?' && final == 'u') sawKittyAnswer_ = true;
    if (parameters[0] == '?' && final == 'c') sawDeviceAttributes_ = true;
    return;
  }
  const auto fields = SplitParameters(parameters);
  if (!fields) return;
  const unsigned held = (Number(*fields, 1, 0, 1) - 1) & kModifierBits;
  EventType type = kitty_ ? EventType::Press : EventType::Legacy;
  switch (Number(*fields, 1, 1, 0)) {
    case 1: type = EventType::Press; break;
    case 2: type = EventType::Repeat; break;
    case 3: type = EventType::Release; break;
    default: break;  // a plain press leaves it out
  }
  if (final == 'u') {
    std::vector<unsigned> text = fields->size() > 2 ? (*fields)[2] : std::vector<unsigned>{};
    std::erase(text, 0u);
    DispatchKittyKey(Number(*fields, 0, 0, 0), held, type, text, now);
  } else if (final == '~') {
    if (Number(*fields, 0, 0, 0) == kXtermOtherKey) {
      DispatchKittyKey(Number(*fields, 2, 0, 0), held, type, {}, now);
    } else if (const auto key = TildeKey(Number(*fields, 0, 0, 0))) {
      Key(*key, held, type, now);
    }
  } else if (final == 'Z') {
    Key(PcKey::Tab, held | kShiftHeld, type, now);
  } else if (const auto key = FinalKey(final)) {
    Key(*key, held, type, now);
  }
}

void TerminalInput::DispatchKittyKey(unsigned code, unsigned held, EventType type,
                                     const std::vector<unsigned>& text, Picoseconds now) {
  if (const auto key = KittyFunctionalKey(code)) {
    Key(*key, held, type, now);
    return;
  }
  if (code == 'c' && (held & (kCtrlHeld | kAltHeld)) == kCtrlHeld) {
    if (type == EventType::Press || type == EventType::Legacy) Tap(CtrlBreak(), now);
    return;
  }
  if (code >= kKittyKeypad0 && code <= kKittyKeypadAdd) {
    TextKey(code, kKeypadScans[code - kKittyKeypad0], held, type, text, now);
  } else if (code < kKittyPrivateFirst || code > kKittyPrivateLast) {
    TextKey(code, code < 0x80 ? CharacterScan(static_cast<std::uint8_t>(code)) : 0, held, type,
            text, now);
  }
}

// A key that types text: `code` is its character unshifted (0 for text of no
// key), `scan` its PC key (0: none), `text` what it types if the terminal
// says so.
void TerminalInput::TextKey(unsigned code, std::uint8_t scan, unsigned held, EventType type,
                            const std::vector<unsigned>& text, Picoseconds now) {
  const bool grey = code == kKittyKeypad0 + 11;  // keypad divide
  if (type == EventType::Release) {
    if (scan != 0) {
      KeyEvent up;
      if (grey) up.scanBytes.push_back(0xE0);
      up.scanBytes.push_back(static_cast<std::uint8_t>(scan | 0x80));
      Emit(now, std::move(up));
    }
    return;
  }
  if (held & (kAltHeld | kCtrlHeld)) {
    if (code == 0 || code >= 0x80) return;  // the PC has no such key
    const auto ascii = static_cast<std::uint8_t>(code);
    if (type == EventType::Legacy) {
      Tap(ModifiedCharacter(ascii, held), now);
    } else {
      Emit(now, KeyEvent{{scan}, CharacterBiosKey(ascii, held), false});
    }
    return;
  }
  std::vector<unsigned> typed = text;
  if (typed.empty() && code >= 0x20) {
    // Without the text: the character of a US layout with Shift.
    const bool lower = code >= 'a' && code <= 'z';
    typed.push_back(held & kShiftHeld && lower ? code - 0x20 : code);
  }
  if (type == EventType::Legacy) {
    for (const unsigned character : typed) Typed(character, now);
    return;
  }
  bool first = true;
  for (const unsigned character : typed) {
    const auto cp437 = cp437::FromUnicode(static_cast<char32_t>(character));
    if (!cp437) continue;
    KeyEvent event;
    if (first && scan != 0) {
      if (grey) event.scanBytes.push_back(0xE0);
      event.scanBytes.push_back(scan);
    }
    event.biosKey = static_cast<std::uint16_t>(*cp437 | (first ? scan : 0) << 8);
    Emit(now, std::move(event));
    first = false;
  }
}

void TerminalInput::Key(PcKey key, unsigned held, EventType type, Picoseconds now) {
  if (type == EventType::Legacy && kitty_) {
    // Bytes of the legacy kind from a terminal that reports releases of
    // escape codes only: this key's release will not come.
    Tap(KeyDown(key, held), now);
    Emit(now, KeyUp(key, held));
    return;
  }
  if (type == EventType::Legacy) {
    std::vector<TimedKey> keys;
    holds_.Press(key, held, now, keys);
    EmitAll(keys);
    return;
  }
  // The modifier keys report themselves: the key alone, with its BIOS key.
  if (type == EventType::Release) {
    Emit(now, KeyUp(key));
  } else {
    KeyEvent down = KeyDown(key);
    down.biosKey = BiosKeyWith(key, held);
    Emit(now, std::move(down));
  }
}

void TerminalInput::Typed(char32_t character, Picoseconds now) {
  const auto code = cp437::FromUnicode(character);
  if (!code) return;
  std::vector<TimedKey> released;
  holds_.Interrupt(now, released);
  EmitAll(released);
  for (auto& event : TypedCharacter(*code)) Emit(now, std::move(event));
}

void TerminalInput::Tap(const KeyEvent& event, Picoseconds now) {
  std::vector<TimedKey> released;
  holds_.Interrupt(now, released);
  EmitAll(released);
  Emit(now, event);
}

void TerminalInput::Emit(Picoseconds when, KeyEvent event) {
  lastWhen_ = std::max(lastWhen_, when);
  events_.push_back({lastWhen_, std::move(event)});
}

void TerminalInput::EmitAll(std::vector<TimedKey>& keys) {
  for (TimedKey& key : keys) Emit(key.when, std::move(key.event));
}

}  // namespace platform
