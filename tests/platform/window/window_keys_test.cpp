#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode symbol = SDLK_UNKNOWN,
              Uint16 modifiers = KMOD_NONE, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = symbol;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}
SDL_Event Down(SDL_Scancode scancode, SDL_Keycode symbol = SDLK_UNKNOWN,
               Uint16 modifiers = KMOD_NONE, bool repeat = false) {
  return Key(SDL_KEYDOWN, scancode, symbol, modifiers, repeat);
}
SDL_Event Up(SDL_Scancode scancode, SDL_Keycode symbol = SDLK_UNKNOWN) {
  return Key(SDL_KEYUP, scancode, symbol);
}
SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}
SDL_Event Quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}

std::vector<KeyEvent> Translate(WindowKeys& keys, const std::vector<SDL_Event>& events) {
  std::vector<KeyEvent> out;
  for (const SDL_Event& event : events) keys.Take(event, out);
  keys.Flush(out);
  return out;
}

std::vector<KeyEvent> Translate(const std::vector<SDL_Event>& events) {
  WindowKeys keys;
  return Translate(keys, events);
}

TEST(WindowKeys, KeysGoDownRepeatAndComeUpAsSetOneCodes) {
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Bytes> bytes;
  } cases[] = {
      {"Down held and released",
       {Down(SDL_SCANCODE_DOWN), Down(SDL_SCANCODE_DOWN, 0, 0, true), Up(SDL_SCANCODE_DOWN)},
       {{0xE0, 0x50}, {0xE0, 0x50}, {0xE0, 0xD0}}},
      {"Up", {Down(SDL_SCANCODE_UP), Up(SDL_SCANCODE_UP)}, {{0xE0, 0x48}, {0xE0, 0xC8}}},
      {"Esc", {Down(SDL_SCANCODE_ESCAPE), Up(SDL_SCANCODE_ESCAPE)}, {{0x01}, {0x81}}},
      {"keypad 8 is the PC's non-grey 48h",
       {Down(SDL_SCANCODE_KP_8), Up(SDL_SCANCODE_KP_8)},
       {{0x48}, {0xC8}}},
      {"right Ctrl is grey",
       {Down(SDL_SCANCODE_RCTRL), Up(SDL_SCANCODE_RCTRL)},
       {{0xE0, 0x1D}, {0xE0, 0x9D}}},
      {"Q, M and 0 of the main block",
       {Down(SDL_SCANCODE_Q), Down(SDL_SCANCODE_M), Down(SDL_SCANCODE_0), Up(SDL_SCANCODE_0)},
       {{0x10}, {0x32}, {0x0B}, {0x8B}}},
      {"F12", {Down(SDL_SCANCODE_F12)}, {{0x58}}},
      {"keys the PC lacks give nothing", {Down(SDL_SCANCODE_APPLICATION)}, {}},
  };
  for (const auto& c : cases) {
    std::vector<Bytes> bytes;
    for (const KeyEvent& event : Translate(c.events)) bytes.push_back(event.scanBytes);
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
}

TEST(WindowKeys, TypedTextJoinsTheKeyThatTypedIt) {
  const auto events =
      Translate({Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), Text("A"),
                 Up(SDL_SCANCODE_A), Up(SDL_SCANCODE_LSHIFT)});
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].scanBytes, Bytes{0x2A});
  EXPECT_EQ(events[1].scanBytes, Bytes{0x1E});
  EXPECT_EQ(events[1].biosKey, 0x1E41);
  EXPECT_EQ(events[2].scanBytes, Bytes{0x9E});
  EXPECT_FALSE(events[2].biosKey);
  EXPECT_EQ(events[3].scanBytes, Bytes{0xAA});
}

TEST(WindowKeys, TextIsCodePage437) {
  // A layout's own letter on the key of 2: its scan code with the cp437 code.
  auto events = Translate({Down(SDL_SCANCODE_2, SDLK_2), Text("\xC3\xA9")});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].scanBytes, Bytes{0x03});
  EXPECT_EQ(events[0].biosKey, 0x0382);

  // A character the PC lacks: the key still goes down, but types nothing.
  events = Translate({Down(SDL_SCANCODE_E, SDLK_e), Text("\xE2\x82\xAC")});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].scanBytes, Bytes{0x12});
  EXPECT_FALSE(events[0].biosKey);

  // Text without a key (an input method) comes as the PC would type it.
  events = Translate({Text("\xC3\xBC")});
  ASSERT_FALSE(events.empty());
  bool typed = false;
  for (const KeyEvent& event : events) typed |= event.biosKey && (*event.biosKey & 0xFF) == 0x81;
  EXPECT_TRUE(typed);

  // Two keys before any text: the first goes out without waiting further.
  events = Translate({Down(SDL_SCANCODE_X, SDLK_x), Down(SDL_SCANCODE_Y, SDLK_y), Text("y")});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].biosKey);
  EXPECT_EQ(events[1].biosKey, 0x1579);
}

TEST(WindowKeys, NonTextKeysGiveTheirBiosKeys) {
  const struct {
    SDL_Scancode scancode;
    std::uint16_t biosKey;
  } cases[] = {
      {SDL_SCANCODE_RETURN, 0x1C0D},    {SDL_SCANCODE_ESCAPE, 0x011B},
      {SDL_SCANCODE_BACKSPACE, 0x0E08}, {SDL_SCANCODE_UP, 0x4800},
      {SDL_SCANCODE_PAGEDOWN, 0x5100},  {SDL_SCANCODE_HOME, 0x4700},
  };
  for (const auto& c : cases) {
    const auto events = Translate({Down(c.scancode)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].biosKey, c.biosKey) << int(c.scancode);
  }
  // Ctrl and Alt keys type no SDL text; the BIOS still has codes for them.
  auto events = Translate({Down(SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL)});
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(events[0].biosKey);
  EXPECT_EQ(*events[0].biosKey & 0xFF, 0x04);
  events = Translate({Down(SDL_SCANCODE_X, SDLK_x, KMOD_LALT)});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].biosKey, 0x2D00);
}

TEST(WindowKeys, CtrlBreakCtrlCAndClosingTheWindow) {
  for (const SDL_Event& press : {Down(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL),
                                 Down(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL)}) {
    const auto events = Translate({press, Up(press.key.keysym.scancode, press.key.keysym.sym)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].ctrlBreak);
  }
  WindowKeys keys;
  auto events = Translate(keys, {Down(SDL_SCANCODE_A, SDLK_a), Quit()});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].scanBytes, Bytes{0x1E}) << "the key before the close is not lost";
  EXPECT_TRUE(events[1].ctrlBreak);
  EXPECT_EQ(keys.CloseRequests(), 1);
  Translate(keys, {Quit()});
  EXPECT_EQ(keys.CloseRequests(), 2);
}

// Alt+Enter no longer reaches the program as Enter; Enter alone still does.
TEST(WindowKeys, F11AndAltEnterToggleFullscreenAndReachNoProgram) {
  WindowKeys keys;
  auto events = Translate(
      keys, {Down(SDL_SCANCODE_LALT, SDLK_LALT), Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
             Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true),
             Up(SDL_SCANCODE_LALT, SDLK_LALT), Up(SDL_SCANCODE_RETURN, SDLK_RETURN),
             Down(SDL_SCANCODE_F11, SDLK_F11), Up(SDL_SCANCODE_F11, SDLK_F11)});
  EXPECT_EQ(keys.FullscreenToggles(), 2) << "a repeat is no second toggle";
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].scanBytes, Bytes{0x38});  // Alt down and up, as pressed
  EXPECT_EQ(events[1].scanBytes, Bytes{0xB8});
  events = Translate(keys, {Down(SDL_SCANCODE_RETURN, SDLK_RETURN)});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].scanBytes, Bytes{0x1C});
  EXPECT_EQ(keys.FullscreenToggles(), 2);
}

}  // namespace
}  // namespace platform
