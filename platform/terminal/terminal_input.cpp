#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any key sequence; whatever grows beyond is noise.
constexpr std::size_t kLongestSequence = 64;
// kitty's code for the keypad's Enter.
constexpr unsigned kKittyKeypadEnter = 57414;
constexpr unsigned kKittyShift = 1;
constexpr unsigned kKittyCtrl = 4;
constexpr unsigned kKittyAlt = 2;

// Numbers of a CSI parameter string: fields split by ';', sub-fields by ':'.
// Empty ones are 0.
using Field = std::array<unsigned, 3>;
std::array<Field, 3> SplitParameters(std::string_view text) {
  std::array<Field, 3> fields{};
  std::size_t field = 0;
  std::size_t sub = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if (*p == ';') {
      ++field, sub = 0, ++p;
    } else if (*p == ':') {
      ++sub, ++p;
    } else {
      unsigned value = 0;
      const auto result = std::from_chars(p, end, value);
      if (result.ptr == p) return fields;  // not a number: nothing of ours
      if (field < fields.size() && sub < Field{}.size()) fields[field][sub] = value;
      p = result.ptr;
    }
  }
  return fields;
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
    case 'M': return PcKey::Enter;  // keypad Enter in application mode
    case 'Z': return PcKey::Tab;    // Shift-Tab
    default: return std::nullopt;
  }
}

// kitty reports no release for these unless asked for all keys as codes.
bool ReleasesUnreported(PcKey key) {
  return key == PcKey::Enter || key == PcKey::Tab || key == PcKey::Backspace;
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
  if (buffer_.empty()) bufferSince_ = now;
  buffer_.append(bytes);
  Parse(now, false);
}

void TerminalInput::Expire(Picoseconds now) {
  if (!buffer_.empty() && now - bufferSince_ >= kLoneEscTimeout) Parse(now, true);
  if (held_) {
    const Picoseconds releaseAt = heldLast_ + (heldRepeated_ ? kRepeatSilence : kPressSilence);
    if (now >= releaseAt) ReleaseHeld(releaseAt);
  }
}

std::optional<Picoseconds> TerminalInput::NextDeadline() const {
  std::optional<Picoseconds> deadline;
  if (!buffer_.empty()) deadline = bufferSince_ + kLoneEscTimeout;
  if (held_) {
    const Picoseconds releaseAt = heldLast_ + (heldRepeated_ ? kRepeatSilence : kPressSilence);
    deadline = deadline ? std::min(*deadline, releaseAt) : releaseAt;
  }
  return deadline;
}

std::vector<TerminalInput::TimedKey> TerminalInput::TakeEvents() {
  std::vector<TimedKey> taken;
  taken.swap(events_);
  return taken;
}

// `force`: the silence after the bytes has run out, so an unfinished
// sequence is taken as the keys its bytes stand for on their own.
void TerminalInput::Parse(Picoseconds now, bool force) {
  std::size_t used = 0;
  while (used < buffer_.size()) {
    const std::size_t taken = ParseOne(std::string_view(buffer_).substr(used), now, force);
    if (taken == 0) break;
    used += taken;
  }
  buffer_.erase(0, used);
  if (!buffer_.empty() && used > 0) bufferSince_ = now;
}

std::size_t TerminalInput::ParseOne(std::string_view bytes, Picoseconds now, bool force) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) {
    if (bytes.size() >= 2 && bytes[1] == '[') {
      const std::size_t used = ParseCsi(bytes, now);
      if (used > 0 || !force) return used;
    } else if (bytes.size() >= 2 && bytes[1] == 'O') {
      if (bytes.size() >= 3) {
        if (const auto key = FinalKey(bytes[2])) Key(*key, EventType::Legacy, now);
        return 3;
      }
      if (!force) return 0;
    } else if (bytes.size() == 1 && !force) {
      return 0;
    }
    // A lone ESC, or one before something that is no sequence of ours.
    Key(PcKey::Esc, EventType::Legacy, now);
    return 1;
  }
  switch (first) {
    case 0x03: Tap(CtrlBreak(), now); return 1;
    case '\r':
    case '\n': Key(PcKey::Enter, EventType::Legacy, now); return 1;
    case '\t': Key(PcKey::Tab, EventType::Legacy, now); return 1;
    case 0x08:
    case 0x7F: Key(PcKey::Backspace, EventType::Legacy, now); return 1;
    default: break;
  }
  if (first >= 0x01 && first <= 0x1A) {
    Tap(CtrlLetter(static_cast<char>('A' + first - 1)), now);
    return 1;
  }
  if (first < 0x20) return 1;  // Ctrl-@, Ctrl-\ ... have no use here
  return ParseText(bytes, now, force);
}

// ESC [ parameters intermediates final. 0 while unfinished.
std::size_t TerminalInput::ParseCsi(std::string_view bytes, Picoseconds now) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t parametersEnd = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i == bytes.size()) {
    // Unfinished, unless it has grown past any key's length: drop it then.
    return i >= kLongestSequence ? i : 0;
  }
  const char final = bytes[i];
  if (final < 0x40 || final > 0x7E) return 0;  // broken: the caller takes ESC alone
  if (parametersEnd == i) DispatchCsi(bytes.substr(2, parametersEnd - 2), final, now);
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
  const unsigned modifiers = fields[1][0] == 0 ? 1 : fields[1][0];
  EventType type = EventType::Legacy;
  switch (fields[1][1]) {
    case 1: type = EventType::Press; break;
    case 2: type = EventType::Repeat; break;
    case 3: type = EventType::Release; break;
    default:
      if (kitty_) type = EventType::Press;
      break;  // kitty leaves out a plain press
  }
  if (final == 'u') {
    DispatchKittyKey(fields[0][0], modifiers, type, now);
  } else if (final == '~') {
    if (const auto key = TildeKey(fields[0][0])) Key(*key, type, now);
  } else if (const auto key = FinalKey(final)) {
    Key(*key, type, now);
  }
}

void TerminalInput::DispatchKittyKey(unsigned code, unsigned modifiers, EventType type,
                                     Picoseconds now) {
  switch (code) {
    case 27: Key(PcKey::Esc, type, now); return;
    case 13:
    case kKittyKeypadEnter: Key(PcKey::Enter, type, now); return;
    case 9: Key(PcKey::Tab, type, now); return;
    case 8:
    case 127: Key(PcKey::Backspace, type, now); return;
    default: break;
  }
  if (type == EventType::Release) return;  // text keys: the press was all
  const unsigned held = modifiers - 1;
  const unsigned lower = code | 0x20;
  if (held & kKittyCtrl) {
    if (lower == 'c') {
      if (type != EventType::Repeat) Tap(CtrlBreak(), now);
    } else if (lower >= 'a' && lower <= 'z') {
      Tap(CtrlLetter(static_cast<char>(lower - 'a' + 'A')), now);
    }
    return;
  }
  if (held & kKittyAlt || code < 0x20) return;
  const bool shifted = held & kKittyShift && lower >= 'a' && lower <= 'z';
  Typed(static_cast<char32_t>(shifted ? lower - 0x20 : code), now);
}

void TerminalInput::Key(PcKey key, EventType type, Picoseconds now) {
  if (kitty_ && (type == EventType::Legacy || ReleasesUnreported(key))) {
    // The terminal will not say when this one comes up.
    if (type == EventType::Release) return;
    Emit(now, KeyDown(key));
    Emit(now, KeyUp(key));
    return;
  }
  if (kitty_) {
    Emit(now, type == EventType::Release ? KeyUp(key) : KeyDown(key));
    return;
  }
  if (held_ == key) {
    heldRepeated_ = true;
  } else {
    ReleaseHeld(now);
    held_ = key;
    heldRepeated_ = false;
  }
  heldLast_ = now;
  Emit(now, KeyDown(key));
}

void TerminalInput::Typed(char32_t character, Picoseconds now) {
  const auto code = cp437::FromUnicode(character);
  if (!code) return;
  if (!kitty_) ReleaseHeld(now);
  for (auto& event : TypedCharacter(*code)) Emit(now, std::move(event));
}

void TerminalInput::Tap(const KeyEvent& event, Picoseconds now) {
  if (!kitty_) ReleaseHeld(now);
  Emit(now, event);
}

// A new key without kitty releases means the one held has come up: the
// terminal repeats only the last key pressed.
void TerminalInput::ReleaseHeld(Picoseconds now) {
  if (!held_) return;
  const Picoseconds releaseAt = heldLast_ + (heldRepeated_ ? kRepeatSilence : kPressSilence);
  Emit(std::min(now, releaseAt), KeyUp(*held_));
  held_.reset();
}

void TerminalInput::Emit(Picoseconds when, KeyEvent event) {
  lastWhen_ = std::max(lastWhen_, when);
  events_.push_back({lastWhen_, std::move(event)});
}

}  // namespace platform
