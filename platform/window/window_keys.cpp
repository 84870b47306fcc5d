#include "platform/window/window_keys.h"

#include <string_view>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t kGreyPrefix = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;

// A host key as the PC keyboard has it: its set 1 make code, whether it is a
// grey key (E0h prefix), the PcKey whose BIOS key it gives, or whether it
// types text.
struct HostKey {
  std::uint8_t code = 0;
  bool grey = false;
  std::optional<PcKey> pc;
  bool types = false;
};

HostKey Pc(PcKey key) {
  return {0, false, key, false};
}
HostKey Typing(std::uint8_t code) {
  return {code, false, std::nullopt, true};
}
HostKey Plain(std::uint8_t code, bool grey = false) {
  return {code, grey, std::nullopt, false};
}

std::optional<HostKey> LookUp(SDL_Scancode scancode) {
  // The letter, digit and keypad-digit runs of both code sets are in order.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return Typing(static_cast<std::uint8_t>(0x02 + (scancode - SDL_SCANCODE_1)));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return Pc(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (scancode - SDL_SCANCODE_F1)));
  }
  static constexpr std::uint8_t kLetters[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
  };
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return Typing(kLetters[scancode - SDL_SCANCODE_A]);
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return Typing(0x0B);
    case SDL_SCANCODE_MINUS: return Typing(0x0C);
    case SDL_SCANCODE_EQUALS: return Typing(0x0D);
    case SDL_SCANCODE_LEFTBRACKET: return Typing(0x1A);
    case SDL_SCANCODE_RIGHTBRACKET: return Typing(0x1B);
    case SDL_SCANCODE_SEMICOLON: return Typing(0x27);
    case SDL_SCANCODE_APOSTROPHE: return Typing(0x28);
    case SDL_SCANCODE_GRAVE: return Typing(0x29);
    case SDL_SCANCODE_BACKSLASH: return Typing(0x2B);
    case SDL_SCANCODE_COMMA: return Typing(0x33);
    case SDL_SCANCODE_PERIOD: return Typing(0x34);
    case SDL_SCANCODE_SLASH: return Typing(0x35);
    case SDL_SCANCODE_SPACE: return Typing(0x39);
    case SDL_SCANCODE_NONUSBACKSLASH: return Typing(0x56);
    case SDL_SCANCODE_KP_MULTIPLY: return Typing(0x37);
    case SDL_SCANCODE_KP_7: return Typing(0x47);
    case SDL_SCANCODE_KP_8: return Typing(0x48);
    case SDL_SCANCODE_KP_9: return Typing(0x49);
    case SDL_SCANCODE_KP_MINUS: return Typing(0x4A);
    case SDL_SCANCODE_KP_4: return Typing(0x4B);
    case SDL_SCANCODE_KP_5: return Typing(0x4C);
    case SDL_SCANCODE_KP_6: return Typing(0x4D);
    case SDL_SCANCODE_KP_PLUS: return Typing(0x4E);
    case SDL_SCANCODE_KP_1: return Typing(0x4F);
    case SDL_SCANCODE_KP_2: return Typing(0x50);
    case SDL_SCANCODE_KP_3: return Typing(0x51);
    case SDL_SCANCODE_KP_0: return Typing(0x52);
    case SDL_SCANCODE_KP_PERIOD: return Typing(0x53);
    case SDL_SCANCODE_KP_DIVIDE: return {{0x35, true, std::nullopt, true}};
    case SDL_SCANCODE_ESCAPE: return Pc(PcKey::Esc);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Pc(PcKey::Enter);
    case SDL_SCANCODE_BACKSPACE: return Pc(PcKey::Backspace);
    case SDL_SCANCODE_TAB: return Pc(PcKey::Tab);
    case SDL_SCANCODE_UP: return Pc(PcKey::Up);
    case SDL_SCANCODE_DOWN: return Pc(PcKey::Down);
    case SDL_SCANCODE_LEFT: return Pc(PcKey::Left);
    case SDL_SCANCODE_RIGHT: return Pc(PcKey::Right);
    case SDL_SCANCODE_HOME: return Pc(PcKey::Home);
    case SDL_SCANCODE_END: return Pc(PcKey::End);
    case SDL_SCANCODE_PAGEUP: return Pc(PcKey::PageUp);
    case SDL_SCANCODE_PAGEDOWN: return Pc(PcKey::PageDown);
    case SDL_SCANCODE_INSERT: return Pc(PcKey::Insert);
    case SDL_SCANCODE_DELETE: return Pc(PcKey::Delete);
    case SDL_SCANCODE_LSHIFT: return Pc(PcKey::LeftShift);
    case SDL_SCANCODE_RSHIFT: return Pc(PcKey::RightShift);
    case SDL_SCANCODE_LCTRL: return Pc(PcKey::Ctrl);
    case SDL_SCANCODE_LALT: return Pc(PcKey::Alt);
    case SDL_SCANCODE_CAPSLOCK: return Pc(PcKey::CapsLock);
    case SDL_SCANCODE_NUMLOCKCLEAR: return Pc(PcKey::NumLock);
    case SDL_SCANCODE_SCROLLLOCK: return Pc(PcKey::ScrollLock);
    case SDL_SCANCODE_RCTRL: return Plain(0x1D, true);
    case SDL_SCANCODE_RALT: return Plain(0x38, true);
    default: return std::nullopt;
  }
}

std::vector<std::uint8_t> MakeOf(const HostKey& key) {
  if (key.pc) return MakeBytes(*key.pc);
  if (key.grey) return {kGreyPrefix, key.code};
  return {key.code};
}

std::vector<std::uint8_t> BreakOf(const HostKey& key) {
  if (key.pc) return BreakBytes(*key.pc);
  std::vector<std::uint8_t> bytes = MakeOf(key);
  bytes.back() |= kBreakBit;
  return bytes;
}

bool IsBreakKey(const SDL_KeyboardEvent& key) {
  // Ctrl-Break, and Ctrl-C, which means the same in the terminal.
  return (key.keysym.mod & KMOD_CTRL) &&
         (key.keysym.scancode == SDL_SCANCODE_PAUSE || key.keysym.sym == SDLK_c);
}

// F11 and Alt+Enter, as desktop programs have them; neither reaches the PC.
bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  return code == SDL_SCANCODE_F11 ||
         ((key.keysym.mod & KMOD_ALT) &&
          (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER));
}

}  // namespace

void WindowKeys::Take(const SDL_Event& event, std::vector<KeyEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN: KeyDown(event.key, out); break;
    case SDL_KEYUP: KeyUp(event.key, out); break;
    case SDL_TEXTINPUT: Text(event.text.text, out); break;
    case SDL_QUIT:
      Flush(out);
      ++closeRequests_;
      out.push_back(CtrlBreak());
      break;
    default: break;
  }
}

void WindowKeys::Flush(std::vector<KeyEvent>& out) {
  if (!pending_) return;
  Pending& key = *pending_;
  // Ctrl and Alt keys type no text in SDL; the BIOS still reports them.
  if ((key.modifiers & KMOD_CTRL) && key.symbol >= SDLK_a && key.symbol <= SDLK_z) {
    key.event.biosKey = CtrlLetter(static_cast<char>('A' + (key.symbol - SDLK_a))).biosKey;
  } else if (key.modifiers & KMOD_ALT) {
    key.event.biosKey = static_cast<std::uint16_t>(key.scan << 8);
  }
  out.push_back(std::move(key.event));
  pending_.reset();
}

void WindowKeys::KeyDown(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out) {
  Flush(out);
  if (IsBreakKey(key)) {
    if (!key.repeat) out.push_back(CtrlBreak());
    swallowed_ = key.keysym.scancode;
    return;
  }
  if (IsFullscreenKey(key)) {
    if (!key.repeat) ++fullscreenToggles_;
    swallowed_ = key.keysym.scancode;
    return;
  }
  const auto host = LookUp(key.keysym.scancode);
  if (!host) return;
  if (host->pc) {
    out.push_back(platform::KeyDown(*host->pc));  // repeats are make codes again
    return;
  }
  KeyEvent event;
  event.scanBytes = MakeOf(*host);
  if (!host->types) {
    out.push_back(std::move(event));
    return;
  }
  pending_ = Pending{std::move(event), host->grey ? std::uint8_t{0xE0} : host->code, key.keysym.sym,
                     key.keysym.mod};
}

void WindowKeys::KeyUp(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out) {
  Flush(out);
  if (swallowed_ == key.keysym.scancode) {
    swallowed_.reset();  // its going down was Ctrl-Break or the fullscreen toggle, not a key
    return;
  }
  const auto host = LookUp(key.keysym.scancode);
  if (!host) return;
  KeyEvent event;
  event.scanBytes = BreakOf(*host);
  out.push_back(std::move(event));
}

void WindowKeys::Text(const char* utf8, std::vector<KeyEvent>& out) {
  std::string_view rest(utf8);
  while (!rest.empty()) {
    const auto decoded = cp437::DecodeUtf8(rest);
    if (!decoded) break;
    rest.remove_prefix(decoded->length);
    const auto code = cp437::FromUnicode(decoded->character);
    if (!code) continue;  // the PC has no such character
    if (pending_) {
      // The key that typed it: its make code with the BIOS key.
      pending_->event.biosKey = static_cast<std::uint16_t>(*code | pending_->scan << 8);
      out.push_back(std::move(pending_->event));
      pending_.reset();
    } else {
      // Text without a key of its own (an input method, a compose sequence).
      for (KeyEvent& event : TypedCharacter(*code)) out.push_back(std::move(event));
    }
  }
  Flush(out);
}

}  // namespace platform
