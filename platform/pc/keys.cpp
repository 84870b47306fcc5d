/*
 * Turns keys and characters into key events: the scan bytes a PC keyboard sends, and the BIOS key
 * word with the scan code in the high byte and the character in the low one. Named keys get their
 * codes from CodesOf and characters from kUsLayout; the other functions put modifier bytes around
 * them. Some makers give press and release as separate events, others put a whole stroke into one.
 * Nothing is remembered between calls, so held modifiers come in as a bit mask each time.
 */
#include "platform/pc/keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {

namespace {

struct KeyCodes {
  std::uint8_t scan;
  bool grey;              // sent with E0h
  std::uint16_t biosKey;  // 0: none (modifiers, locks, F11/F12 for function 00h)
};

// The grey keys share their scan codes with the numeric keypad, and the E0h prefix tells them
// apart. Where a key has a BIOS word, its high byte repeats the scan code: Enter is 1Ch and 1C0Dh.
KeyCodes CodesOf(PcKey key) {
  switch (key) {
    case PcKey::Esc: return {0x01, false, 0x011B};
    case PcKey::Enter: return {0x1C, false, 0x1C0D};
    case PcKey::Backspace: return {0x0E, false, 0x0E08};
    case PcKey::Tab: return {0x0F, false, 0x0F09};
    case PcKey::Space: return {0x39, false, 0x3920};
    case PcKey::Up: return {0x48, true, 0x4800};
    case PcKey::Down: return {0x50, true, 0x5000};
    case PcKey::Left: return {0x4B, true, 0x4B00};
    case PcKey::Right: return {0x4D, true, 0x4D00};
    case PcKey::Home: return {0x47, true, 0x4700};
    case PcKey::End: return {0x4F, true, 0x4F00};
    case PcKey::PageUp: return {0x49, true, 0x4900};
    case PcKey::PageDown: return {0x51, true, 0x5100};
    case PcKey::Insert: return {0x52, true, 0x5200};
    case PcKey::Delete: return {0x53, true, 0x5300};
    case PcKey::F1: return {0x3B, false, 0x3B00};
    case PcKey::F2: return {0x3C, false, 0x3C00};
    case PcKey::F3: return {0x3D, false, 0x3D00};
    case PcKey::F4: return {0x3E, false, 0x3E00};
    case PcKey::F5: return {0x3F, false, 0x3F00};
    case PcKey::F6: return {0x40, false, 0x4000};
    case PcKey::F7: return {0x41, false, 0x4100};
    case PcKey::F8: return {0x42, false, 0x4200};
    case PcKey::F9: return {0x43, false, 0x4300};
    case PcKey::F10: return {0x44, false, 0x4400};
    case PcKey::F11: return {0x57, false, 0};
    case PcKey::F12: return {0x58, false, 0};
    case PcKey::LeftShift: return {0x2A, false, 0};
    case PcKey::RightShift: return {0x36, false, 0};
    case PcKey::Ctrl: return {0x1D, false, 0};
    case PcKey::Alt: return {0x38, false, 0};
    case PcKey::CapsLock: return {0x3A, false, 0};
    case PcKey::NumLock: return {0x45, false, 0};
    case PcKey::ScrollLock: return {0x46, false, 0};
  }
  return {0, false, 0};
}

// US layout: the scan code of each printable ASCII character and whether it
// needs Shift. Index: character - 20h.
struct TypedKey {
  std::uint8_t scan;
  bool shift;
};

// Must cover 20h to 7Eh in order without a gap, because lookups index it directly. 'A' (41h) is
// entry 33 and 'a' (61h) entry 65: the same scan code 1Eh, with and without Shift.
constexpr std::array<TypedKey, 95> kUsLayout = {{
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},  {0x05, true},   // ' ' ! " # $
    {0x06, true},  {0x08, true},  {0x28, false}, {0x0A, true},  {0x0B, true},   // % & ' ( )
    {0x09, true},  {0x0D, true},  {0x33, false}, {0x0C, false}, {0x34, false},  // * + , - .
    {0x35, false}, {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false},  // / 0 1 2 3
    {0x05, false}, {0x06, false}, {0x07, false}, {0x08, false}, {0x09, false},  // 4 5 6 7 8
    {0x0A, false}, {0x27, true},  {0x27, false}, {0x33, true},  {0x0D, false},  // 9 : ; < =
    {0x34, true},  {0x35, true},  {0x03, true},                                 // > ? @
    {0x1E, true},  {0x30, true},  {0x2E, true},  {0x20, true},  {0x12, true},   // A-E
    {0x21, true},  {0x22, true},  {0x23, true},  {0x17, true},  {0x24, true},   // F-J
    {0x25, true},  {0x26, true},  {0x32, true},  {0x31, true},  {0x18, true},   // K-O
    {0x19, true},  {0x10, true},  {0x13, true},  {0x1F, true},  {0x14, true},   // P-T
    {0x16, true},  {0x2F, true},  {0x11, true},  {0x2D, true},  {0x15, true},   // U-Y
    {0x2C, true},  {0x1A, false}, {0x2B, false}, {0x1B, false}, {0x07, true},   // Z [ \ ] ^
    {0x0C, true},  {0x29, false},                                               // _ `
    {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false}, {0x12, false},  // a-e
    {0x21, false}, {0x22, false}, {0x23, false}, {0x17, false}, {0x24, false},  // f-j
    {0x25, false}, {0x26, false}, {0x32, false}, {0x31, false}, {0x18, false},  // k-o
    {0x19, false}, {0x10, false}, {0x13, false}, {0x1F, false}, {0x14, false},  // p-t
    {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false}, {0x15, false},  // u-y
    {0x2C, false}, {0x1A, true},  {0x2B, true},  {0x1B, true},  {0x29, true},   // z { | } ~
}};

// An event that gives the BIOS nothing, as for modifiers and releases; callers that have a key
// word fill it in afterwards.
KeyEvent Bytes(std::vector<std::uint8_t> bytes) {
  return KeyEvent{std::move(bytes), {}, false};
}

// 'a' on scan code 1Eh gives 1E61h.
std::uint16_t BiosKey(std::uint8_t character, std::uint8_t scan) {
  return static_cast<std::uint16_t>(character | scan << 8);
}

// A key that makes a character, with an optional modifier around it.
std::vector<KeyEvent> Stroke(std::uint8_t scan, std::uint16_t biosKey,
                             std::optional<PcKey> modifier, bool withRelease) {
  // The modifier goes down first and comes up last, even when withRelease is false, so it is not
  // left held. Ctrl-A with release makes four events: 1D, 1E with the BIOS key, 9E, 9D.
  std::vector<KeyEvent> events;
  if (modifier) events.push_back(Bytes(MakeBytes(*modifier)));
  events.push_back(KeyEvent{{scan}, biosKey, false});
  if (withRelease) events.push_back(Bytes({static_cast<std::uint8_t>(scan | 0x80)}));
  if (modifier) events.push_back(KeyUp(*modifier));
  return events;
}

}  // namespace

std::vector<std::uint8_t> MakeBytes(PcKey key) {
  const KeyCodes codes = CodesOf(key);
  if (codes.grey) return {0xE0, codes.scan};
  return {codes.scan};
}

std::vector<std::uint8_t> BreakBytes(PcKey key) {
  std::vector<std::uint8_t> bytes = MakeBytes(key);
  // The release bit belongs on the scan code, which is the last byte; an E0h prefix stays as it
  // is. Up goes from E0 48 to E0 C8.
  bytes.back() = static_cast<std::uint8_t>(bytes.back() | 0x80);
  return bytes;
}

KeyEvent KeyDown(PcKey key) {
  KeyEvent event = Bytes(MakeBytes(key));
  // A table value of 0 leaves biosKey empty: F11 still sends its scan byte, but the BIOS gets no
  // key.
  if (const std::uint16_t biosKey = CodesOf(key).biosKey) event.biosKey = biosKey;
  return event;
}

KeyEvent KeyUp(PcKey key) {
  return Bytes(BreakBytes(key));
}

// Alt is tested before Ctrl and Ctrl before Shift, so with several held the first of them decides.
std::optional<std::uint16_t> BiosKeyWith(PcKey key, unsigned held) {
  const KeyCodes codes = CodesOf(key);
  // Relies on F1 to F10 standing together in PcKey. Their scan codes run from 3Bh to 44h without a
  // gap, which the sums below rely on.
  const bool function = key >= PcKey::F1 && key <= PcKey::F10;
  const auto scanOnly = [](int scan) { return std::optional<std::uint16_t>(scan << 8); };
  if (held & kAltHeld) {
    // Alt-F3: 3Dh - 3Bh + 68h = 6Ah, so the word is 6A00h. Ctrl and Shift do the same from 5Eh and
    // 54h.
    if (function) return scanOnly(codes.scan - 0x3B + 0x68);
    if (key == PcKey::Space) return codes.biosKey;
    return std::nullopt;
  }
  if (held & kCtrlHeld) {
    if (function) return scanOnly(codes.scan - 0x3B + 0x5E);
    switch (key) {
      case PcKey::Left: return scanOnly(0x73);
      case PcKey::Right: return scanOnly(0x74);
      case PcKey::Home: return scanOnly(0x77);
      case PcKey::End: return scanOnly(0x75);
      case PcKey::PageUp: return scanOnly(0x84);
      case PcKey::PageDown: return scanOnly(0x76);
      case PcKey::Enter: return 0x1C0A;
      case PcKey::Backspace: return 0x0E7F;
      case PcKey::Esc:
      case PcKey::Space: return codes.biosKey;
      // Only the BIOS word is missing for the remaining keys; KeyDown still sends their scan
      // bytes.
      default: return std::nullopt;
    }
  }
  // Keys not named here fall through to their plain word, so Shift-Enter is 1C0Dh like Enter.
  if (held & kShiftHeld) {
    if (function) return scanOnly(codes.scan - 0x3B + 0x54);
    if (key == PcKey::Tab) return scanOnly(0x0F);
  }
  if (codes.biosKey == 0) return std::nullopt;
  return codes.biosKey;
}

namespace {

// The modifiers' make codes (Ctrl, Alt, Shift) or break codes (the other way round).
std::vector<std::uint8_t> ModifierBytes(unsigned held, bool down) {
  std::vector<std::uint8_t> bytes;
  for (const auto& [bit, key] : {std::pair{kCtrlHeld, PcKey::Ctrl}, std::pair{kAltHeld, PcKey::Alt},
                                 std::pair{kShiftHeld, PcKey::LeftShift}}) {
    if ((held & bit) == 0) continue;
    const std::uint8_t scan = CodesOf(key).scan;
    bytes.push_back(down ? scan : static_cast<std::uint8_t>(scan | 0x80));
  }
  // Releases mirror the presses: Ctrl and Shift go down as 1D 2A and come up as AA 9D.
  if (!down) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

}  // namespace

KeyEvent KeyDown(PcKey key, unsigned held) {
  KeyEvent event = Bytes(ModifierBytes(held, true));
  // The modifiers and the key share one event, with the key's bytes last: Ctrl-Left is 1D E0 4B
  // with the BIOS word 7300h.
  const std::vector<std::uint8_t> make = MakeBytes(key);
  event.scanBytes.insert(event.scanBytes.end(), make.begin(), make.end());
  event.biosKey = BiosKeyWith(key, held);
  return event;
}

KeyEvent KeyUp(PcKey key, unsigned held) {
  KeyEvent event = KeyUp(key);
  // The key comes up before its modifiers, so the release of Ctrl-Left is E0 CB 9D.
  const std::vector<std::uint8_t> breaks = ModifierBytes(held, false);
  event.scanBytes.insert(event.scanBytes.end(), breaks.begin(), breaks.end());
  return event;
}

std::uint8_t CharacterScan(std::uint8_t ascii) {
  // No table entry has scan code 0, so 0 can stand for a character without a key; callers test for
  // it before they index the table.
  if (ascii < 0x20 || ascii >= 0x7F) return 0;
  return kUsLayout[ascii - 0x20].scan;
}

std::optional<std::uint16_t> CharacterBiosKey(std::uint8_t ascii, unsigned held) {
  const std::uint8_t scan = CharacterScan(ascii);
  if (scan == 0) return std::nullopt;
  const bool letter = std::isalpha(ascii) != 0;
  if (held & kAltHeld) {
    // Alt takes the character away from a letter but not from the space: Alt-A is 1E00h, Alt-Space
    // 3920h.
    if (letter || scan == 0x39) return BiosKey(scan == 0x39 ? ' ' : 0, scan);
    // Scan codes 02h to 0Dh are the top row from 1 to =. Adding 76h gives Alt-1 the word 7800h and
    // Alt-= 8300h.
    if (scan >= 0x02 && scan <= 0x0D) return BiosKey(0, static_cast<std::uint8_t>(scan + 0x76));
    return std::nullopt;  // Alt-; and the like: enhanced keyboard functions only
  }
  if (held & kCtrlHeld) {
    // Both cases give the same control code: 'C' and 'c' become 3, with scan code 2Eh the word
    // 2E03h.
    if (letter) return BiosKey(static_cast<std::uint8_t>(std::tolower(ascii) - 'a' + 1), scan);
    // Chosen by scan code, so that both characters of a key count: [ and { are on 1Ah and both
    // give 1A1Bh.
    switch (scan) {
      case 0x1A: return BiosKey(0x1B, scan);  // [
      case 0x2B: return BiosKey(0x1C, scan);  // backslash
      case 0x1B: return BiosKey(0x1D, scan);  // ]
      case 0x07: return BiosKey(0x1E, scan);  // 6 ^
      case 0x0C: return BiosKey(0x1F, scan);  // - _
      case 0x03: return BiosKey(0x00, scan);  // 2 @
      case 0x39: return BiosKey(' ', scan);
      default: return std::nullopt;
    }
  }
  // Shift needs no branch, since the character passed in is already the shifted one.
  return BiosKey(ascii, scan);
}

KeyEvent ModifiedCharacter(std::uint8_t ascii, unsigned held) {
  const std::uint8_t scan = CharacterScan(ascii);
  // A shifted character brings its own Shift, whether or not the caller named it: '!' sends 2A 02
  // 82 AA with the word 0221h.
  if (scan != 0 && kUsLayout[ascii - 0x20].shift) held |= kShiftHeld;
  KeyEvent event = Bytes(ModifierBytes(held, true));
  // A character without a key sends the modifiers' bytes alone and gets no BIOS word.
  if (scan != 0) {
    event.scanBytes.push_back(scan);
    event.scanBytes.push_back(static_cast<std::uint8_t>(scan | 0x80));
  }
  const std::vector<std::uint8_t> breaks = ModifierBytes(held, false);
  event.scanBytes.insert(event.scanBytes.end(), breaks.begin(), breaks.end());
  event.biosKey = CharacterBiosKey(ascii, held);
  return event;
}

std::vector<KeyEvent> TypedCharacter(std::uint8_t cp437, bool withRelease) {
  // Tested first because 08h, 09h and 0Dh would otherwise be typed as Ctrl-H, Ctrl-I and Ctrl-M,
  // and 1Bh would arrive without any scan code.
  switch (cp437) {
    case 0x08: return Stroke(0x0E, 0x0E08, std::nullopt, withRelease);
    case 0x09: return Stroke(0x0F, 0x0F09, std::nullopt, withRelease);
    case 0x0D: return Stroke(0x1C, 0x1C0D, std::nullopt, withRelease);
    case 0x1B: return Stroke(0x01, 0x011B, std::nullopt, withRelease);
    default: break;
  }
  if (cp437 >= 0x20 && cp437 < 0x7F) {
    const TypedKey key = kUsLayout[cp437 - 0x20];
    const std::optional<PcKey> shift =
        key.shift ? std::optional<PcKey>(PcKey::LeftShift) : std::nullopt;
    return Stroke(key.scan, BiosKey(cp437, key.scan), shift, withRelease);
  }
  if (cp437 >= 1 && cp437 <= 26) {
    // Code 1 is 'a', so 3 lands two entries further on 'c': Ctrl goes down around scan code 2Eh,
    // with the word 2E03h.
    const TypedKey letter = kUsLayout['a' - 0x20 + cp437 - 1];
    return Stroke(letter.scan, BiosKey(cp437, letter.scan), PcKey::Ctrl, withRelease);
  }
  // What is left has no key in the layout: 00h, 1Ch to 1Fh, and 7Fh upwards. It becomes one event
  // without scan bytes, whatever withRelease says, and E4h gives the word 00E4h.
  return {KeyEvent{{}, BiosKey(cp437, 0), false}};
}

// Takes a letter from a to z in either case; the control code and the table index are both
// computed from it. 'B' becomes 1D 30 B0 9D with the word 3002h, the whole stroke in one event.
KeyEvent CtrlLetter(char letter) {
  const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  const auto code = static_cast<std::uint8_t>(lower - 'a' + 1);
  const std::uint8_t scan = kUsLayout[static_cast<std::size_t>(lower - 0x20)].scan;
  return KeyEvent{
      {0x1D, scan, static_cast<std::uint8_t>(scan | 0x80), 0x9D}, BiosKey(code, scan), false};
}

// No key word goes with it; the true at the end sets ctrlBreak, which the keyboard controller
// attaches to the last byte, 9Dh.
KeyEvent CtrlBreak() {
  // Ctrl held around Pause's Break form: E0 46, E0 C6.
  return KeyEvent{{0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}, std::nullopt, true};
}

}  // namespace platform
