/*
 * Starts the viewer once, then loops over file screen, name prompt and viewing. ViewFileName
 * carries the choice between the steps: the prompt fills it, UpperCaseName rewrites it, and
 * FileExists decides whether ViewFile runs. Esc on the file screen ends the program, while Esc at
 * the prompt only begins the loop again.
 */
#include "viewer/main.h"

#include "platform/dos/dos.h"
#include "viewer/canvas.h"
#include "viewer/console.h"
#include "viewer/filescreen.h"
#include "viewer/palette.h"
#include "viewer/vga.h"
#include "viewer/viewing.h"

namespace viewer {

const ShortString EscapeSentinel{"escapE\xF5"};

namespace {

constexpr std::uint8_t kNameLimit = 41;
constexpr std::uint8_t kKeyBackspace = 8;
constexpr std::uint8_t kKeyEnter = 13;
constexpr std::uint8_t kKeyEsc = 27;
constexpr std::uint16_t kMessageMs = 1000;

void ShowPrompt() {
  MoveCursor(1, 25);
  SetTextColour(9);
  ClearToLineEnd();
  WriteText(ShortString{"Enter the name of the ANSi to view: "});
  SetTextColour(1);
  ShowCursor();
}

void ShowMissingFile() {
  MoveCursor(1, 25);
  SetTextColour(12);
  ClearToLineEnd();
  WriteText(ViewFileName);
  WriteText(ShortString{" does not exist!"});
  // Holds the message for a second, as the main loop then redraws the whole screen.
  DelayMs(kMessageMs);
}

// A file named on the command line is shown in place of the first file screen.
// ViewFile saves the palette it finds, so the screen goes black only after it.
void ViewStartFile() {
  ViewFileName = ShortString{platform::dos::StartFile()};
  if (FileExists(ViewFileName)) {
    ViewFile();
  } else {
    BlackPalette();
  }
}

}  // namespace

void ReadFileName(ShortString& name) {
  std::uint8_t count = 0;
  ShortString text;
  std::uint8_t key = 0;
  do {
    key = GetKey();
    // Codes below 28 are not text, which keeps out Backspace, Enter and Esc; those three still
    // work when the name is full.
    if (key >= 28 && count < kNameLimit) {
      ++count;
      text.Append(key);
      WriteChar(key);
    }
    if (key == kKeyBackspace && count > 0) {
      // WriteChar moves the cursor on, so it steps back twice: from column 40 to 39, blank
      // written, at 40 again, back to 39.
      MoveCursor(static_cast<std::uint8_t>(ConsoleColumn() - 1), ConsoleRow());
      WriteChar(' ');
      MoveCursor(static_cast<std::uint8_t>(ConsoleColumn() - 1), ConsoleRow());
      text.DropLast();
      --count;
    }
  } while (key != kKeyEnter && key != kKeyEsc);
  // The caller's name changes only here; Esc drops whatever was typed.
  name = key == kKeyEsc ? EscapeSentinel : text;
}

ShortString UpperCaseName(const ShortString& name) {
  ShortString upper = name;
  for (int i = 0; i < upper.length; ++i)
    if (upper.chars[i] >= 'a' && upper.chars[i] <= 'z') upper.chars[i] -= 0x20;
  return upper;
}

bool FileExists(const ShortString& name) {
  if (name.length == 0 || name == ShortString{" "}) return false;
  // DOS opens no wildcard name; a host file that happens to carry one is not meant.
  for (int i = 0; i < name.length; ++i)
    if (name.chars[i] == '*' || name.chars[i] == '?') return false;
  platform::dos::Handle handle = 0;
  if (platform::dos::OpenForReading(std::string{name.View()}, handle) != platform::dos::kNoError)
    return false;
  // The file was opened only as a test, so the handle is given back at once; a failed close counts
  // as no file.
  return platform::dos::CloseFile(handle) == platform::dos::kNoError;
}

void RunViewer() {
  CheckVga();
  // Must run while the palette is still at full strength, because fades rise only to the values
  // saved here.
  SavePalette();
  MeltScreen();
  ViewStartFile();
  for (;;) {
    HideCursor();
    ShowFileScreen(0);
    // Raises the screen drawn in the dark by the pass above. After Esc at the prompt the colours
    // are already up, so the fade changes nothing.
    FadeIn();
    ShowFileScreen(1);
    ShowPrompt();
    ReadFileName(ViewFileName);
    HideCursor();
    // Compared before upper-casing, which would turn escapE into ESCAPE and hide the sentinel.
    if (ViewFileName == EscapeSentinel) continue;
    ViewFileName = UpperCaseName(ViewFileName);
    if (FileExists(ViewFileName)) {
      ViewFile();
    } else {
      ShowMissingFile();
    }
  }
}

void ViewerProgram() {
  InitCanvas();
  InitConsole();
  InitViewing();
  SavedPalette = DacPalette{};
  ViewFileName = ShortString{};
  RunViewer();
}

}  // namespace viewer
