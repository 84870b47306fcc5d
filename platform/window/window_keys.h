// SDL keyboard events to PC key events: every key down, repeat and up as
// scan code set 1 bytes, typed text as BIOS character codes in code page 437,
// and closing the window as Ctrl-Break; F11 and Alt+Enter are the window's own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/keys.h"

namespace platform {

class WindowKeys {
 public:
  // Takes one SDL event; appends the key events it completes. A key that
  // types text waits for its SDL_TEXTINPUT, which SDL queues right after it.
  void Take(const SDL_Event& event, std::vector<KeyEvent>& out);
  // End of a batch of events: a key still waiting for text goes out without.
  void Flush(std::vector<KeyEvent>& out);
  // How often the window has been asked to close.
  int CloseRequests() const { return closeRequests_; }
  // How often F11 or Alt+Enter asked to switch between window and fullscreen.
  int FullscreenToggles() const { return fullscreenToggles_; }

 private:
  struct Pending {
    KeyEvent event;
    std::uint8_t scan = 0;
    SDL_Keycode symbol = 0;
    std::uint16_t modifiers = 0;
  };
  void KeyDown(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out);
  void KeyUp(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out);
  void Text(const char* utf8, std::vector<KeyEvent>& out);

  std::optional<Pending> pending_;
  std::optional<SDL_Scancode> swallowed_;
  int closeRequests_ = 0;
  int fullscreenToggles_ = 0;
};

}  // namespace platform
