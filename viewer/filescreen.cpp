/*
 * Runs one pass of the file screen. ShowFileScreen owns the list and lends it to BrowseFileList,
 * which draws the fixed parts and then loops: draw the window, read a command, move topIndex. The
 * command that ended the loop comes back through browseCommand. ApplyCommand may push topIndex out
 * of range, because DrawListWindow clamps it before the next draw.
 */
#include "viewer/filescreen.h"

#include "viewer/console.h"
#include "viewer/file_screen_image.h"
#include "viewer/palette.h"
#include "viewer/vga.h"

namespace viewer {

namespace {

constexpr std::uint8_t kListRow = 15;
constexpr std::uint8_t kListRows = 10;
constexpr std::int16_t kPageStep = 22;

std::uint8_t TranslateScanCode(std::uint8_t scanCode) {
  switch (scanCode) {
    case 0x48: return kCommandUp;
    case 0x50: return kCommandDown;
    case 0x51: return kCommandPageDown;
    case 0x49: return kCommandPageUp;
    case 0x47: return kCommandHome;
    case 0x4F: return kCommandEnd;
    default: return kCommandNone;
  }
}

bool IsCommand(std::uint8_t command) {
  return (command >= kCommandUp && command <= kCommandEnd) || command == kCommandEnter ||
         command == kCommandEsc;
}

std::uint8_t ReadCommand() {
  for (;;) {
    std::uint8_t code = GetKey();
    std::uint8_t command = code == 0 ? TranslateScanCode(GetKey()) : code;
    // An unlisted scan code has become kCommandNone, which is refused here, so the loop waits for
    // another key.
    if (IsCommand(command)) return command;
  }
}

void ApplyCommand(std::uint8_t command, std::int16_t& topIndex, std::int16_t count) {
  switch (command) {
    case kCommandUp: --topIndex; break;
    case kCommandDown: ++topIndex; break;
    case kCommandPageDown: topIndex = static_cast<std::int16_t>(topIndex + kPageStep); break;
    case kCommandPageUp: topIndex = static_cast<std::int16_t>(topIndex - kPageStep); break;
    case kCommandHome: topIndex = 1; break;
    case kCommandEnd: topIndex = static_cast<std::int16_t>(count - kPageStep); break;
    default: break;
  }
}

}  // namespace

void DrawListWindow(const FileList& list, std::int16_t& topIndex) {
  // The order of the two clamps matters for short lists: with 4 entries this one gives -5 and the
  // next lifts it to 1. With 30 entries, a page down from 1 asks for 23 and gets 21, showing 21 to
  // 30.
  if (list.Count - 9 < topIndex) topIndex = static_cast<std::int16_t>(list.Count - 9);
  if (topIndex < 1) topIndex = 1;
  for (int i = 0; i < kListRows; ++i) {
    const int index = topIndex + i;
    MoveCursor(1, static_cast<std::uint8_t>(kListRow + i));
    ClearToLineEnd();
    // A name's bytes are glyphs, never control actions.
    if (index <= list.Count) WriteGlyphs(FileListEntry(list, index));
  }
}

void BrowseFileList(const FileList& list, std::uint8_t& browseCommand, std::uint8_t browse) {
  // Drawing the image leaves this attribute alone, so the double line on row 25 is still written
  // in it.
  ConsoleAttr = 0x0C;
  ClearConsole();
  DrawCrunchedImage(FileScreenImage, FileScreenImageLength);
  MoveCursor(1, 25);
  for (int i = 0; i < 79; ++i) WriteChar(0xCD);
  std::int16_t topIndex = 1;
  browseCommand = kCommandNone;
  if (browse == 0) return;
  for (;;) {
    ConsoleAttr = 0x0B;
    DrawListWindow(list, topIndex);
    browseCommand = ReadCommand();
    ApplyCommand(browseCommand, topIndex, list.Count);
    if (browseCommand == kCommandEnter || browseCommand == kCommandEsc) return;
  }
}

void ShowFileScreen(std::uint8_t browse) {
  FileList list;
  std::uint8_t browseCommand = kCommandNone;
  // Only a browse shows the list: the drawing pass before the fade-in needs none.
  if (browse != 0) CollectFileList(list);
  BrowseFileList(list, browseCommand, browse);
  // Without a browse Count is 0 and nothing is released. This must come before the Esc test, since
  // ExitViewer does not return.
  FreeFileList(list);
  if (browseCommand == kCommandEsc) ExitViewer();
}

// The page is cleared and the credits written while the palette is dark, so they appear only with
// the fade-in. That fade climbs to SavedPalette, so SavePalette must have run before.
void ExitViewer() {
  FadeOut();
  ClearConsole();
  ShowCredits();
  ShowCursor();
  FadeIn();
  EndProgram(0);
}

void ShowCredits() {
  SetTextColour(9);
  WriteChar(0xF9);
  SetTextColour(1);
  WriteText(ShortString{" DAdODezi coded by Did <RIrI> "});
  SetTextColour(9);
  WriteChar(0xF9);
  SetTextColour(7);
  WriteLine();
}

}  // namespace viewer
