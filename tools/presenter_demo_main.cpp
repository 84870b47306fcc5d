// presenter-demo: a small program for the presenters. It fades a picture of
// every glyph and colour in and out, scrolls it by whole rows (Up, Down) down
// to the screen it inherited, kept below the picture, and ends with a chosen
// exit code: Esc 0 (after a fade-out, leaving a line and the cursor on the
// screen), "1" 1, Ctrl-C 255. Without a usable display it says so and ends
// with 1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bios/bios.h"
#include "platform/host/program.h"
#include "platform/pc/pc.h"
#include "viewer/palette.h"
#include "viewer/vga.h"

namespace {

// The 25 drawn rows and the 25 inherited ones below them; with 25 rows on the screen, the top row
// can go from 0 to 25.
constexpr int kPictureRows = 50;
constexpr std::uint8_t kTitle = 0x1E;  // yellow on blue

// A cell is two bytes, character then attribute, in rows of 80: row 2, column 8 starts at byte 2 *
// (160 + 8) = 336. The position is not checked, so callers keep it inside text memory.
void Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  std::uint8_t* cell = platform::TextMemory() + 2 * (row * 80 + column);
  cell[0] = character;
  cell[1] = attribute;
}

void Write(int row, int column, std::string_view text, std::uint8_t attribute) {
  for (char c : text) Put(row, column++, static_cast<std::uint8_t>(c), attribute);
}

void DrawPicture() {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) Put(row, column, ' ', 0x07);
  }
  Write(0, 0, " presenter-demo  Up/Down scroll  Esc ends (0)  1 ends (1)  Ctrl-C ends (255)   ",
        kTitle);
  // 32 codes a row, with a blank column between them. Code 65 lands at row 4, column 10 with
  // attribute 0x26: background 65 / 32 = 2, foreground 65 % 15 + 1 = 6. The background stays below
  // 8, which keeps the blink bit clear.
  for (int code = 0; code < 256; ++code) {
    const int row = 2 + code / 32;
    const int column = 8 + 2 * (code % 32);
    Put(row, column, static_cast<std::uint8_t>(code),
        static_cast<std::uint8_t>((code / 32) << 4 | (code % 15 + 1)));
  }
  // The upper row shows 16 foreground colours as full blocks. The lower one shows backgrounds,
  // masked to 0-7 because the top attribute bit means blinking, so its eight colours appear twice.
  for (int colour = 0; colour < 16; ++colour) {
    Put(11, 8 + 4 * colour, 0xDB, static_cast<std::uint8_t>(colour));
    Put(11, 9 + 4 * colour, 0xDB, static_cast<std::uint8_t>(colour));
    Put(12, 8 + 4 * colour, ' ', static_cast<std::uint8_t>((colour & 7) << 4));
    Put(12, 9 + 4 * colour, ' ', static_cast<std::uint8_t>((colour & 7) << 4));
  }
  Write(14, 8, "blinking", 0x8E);
  Write(14, 20, "steady", 0x0E);
  for (int row = 16; row < 25; ++row) {
    const char label[] = {
        'r', 'o', 'w', ' ', static_cast<char>('0' + row / 10), static_cast<char>('0' + row % 10)};
    // The label has no terminating zero, so its length must be passed along.
    Write(row, 0, std::string_view(label, sizeof label), 0x0F);
    for (int column = 8; column < 80; ++column) {
      Put(row, column, static_cast<std::uint8_t>(0xB0 + (row + column) % 3),
          static_cast<std::uint8_t>(1 + (row + column / 8) % 15));
    }
  }
}

// Scan code first, then character, in hex: Down with character 0 shows as "key 5000h". The text
// always has nine characters, so each key fully covers the one before.
void ShowKey(platform::bios::Key key) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const char text[] = {'k',
                       'e',
                       'y',
                       ' ',
                       kHex[key.scan >> 4],
                       kHex[key.scan & 15],
                       kHex[key.character >> 4],
                       kHex[key.character & 15],
                       'h'};
  Write(14, 40, std::string_view(text, sizeof text), 0x0A);
}

void RestorePalette() {
  for (std::uint8_t i = 0; i < viewer::SavedPalette.size(); ++i) {
    const viewer::DacEntry& entry = viewer::SavedPalette[i];
    viewer::WriteDacEntry(i, entry.red, entry.green, entry.blue);
  }
}

// The screen is cleared and rewritten while the palette is dark, and the colours come back last,
// so the line appears all at once. The start address returns to 0 because the text goes to row 0,
// which may be scrolled out of view.
void EndWithLine() {
  viewer::FadeOut();
  viewer::SetStartAddress(0);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) Put(row, column, ' ', 0x07);
  }
  Write(0, 0, "presenter-demo ended", 0x07);
  platform::bios::SetCursorPosition(1, 0);
  viewer::ShowCursor();
  RestorePalette();
  platform::ExitProgram(0);
}

void RunDemo() {
  if (platform::bios::ReadDisplayCombination().status != 0x1A) {
    for (char c : std::string_view("presenter-demo: no usable display\r\n")) {
      platform::bios::WriteTeletype(static_cast<std::uint8_t>(c));
    }
    platform::ExitProgram(1);
  }
  std::array<std::uint8_t, 25 * 80 * 2> inherited{};
  // Taken before the mode is set, since setting a mode clears the text memory. The copy then goes
  // back 4000 bytes further on, as rows 25-49.
  std::copy_n(platform::TextMemory(), inherited.size(), inherited.begin());
  platform::bios::SetVideoMode(3);
  std::copy(inherited.begin(), inherited.end(), platform::TextMemory() + inherited.size());
  // Saved before it is blackened, or RestorePalette would bring back black. The picture is drawn
  // in the dark, and FadeIn reveals it.
  viewer::SavePalette();
  viewer::BlackPalette();
  DrawPicture();
  platform::bios::SetCursorPosition(14, 60);
  viewer::FadeIn();
  int topRow = 0;
  for (;;) {
    const platform::bios::Key key = platform::bios::ReadKey();
    if (platform::bios::CtrlBreakSeen()) {
      platform::ExitProgram(255);
    }
    ShowKey(key);
    if (key.character == 0x1B) EndWithLine();
    if (key.character == '1') platform::ExitProgram(1);
    // Character 0 tells the arrow from the keypad digit, which has the same scan code.
    if (key.character == 0 && key.scan == 0x50 && topRow < kPictureRows - 25) ++topRow;
    if (key.character == 0 && key.scan == 0x48 && topRow > 0) --topRow;
    // The address counts cells, not bytes: top row 25 gives 2000, where the inherited screen fills
    // the view.
    viewer::SetStartAddress(static_cast<std::uint16_t>(topRow * 80));
  }
}

}  // namespace

int main() {
  return platform::RunProgram(RunDemo);
}
