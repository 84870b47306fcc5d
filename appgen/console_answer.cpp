// ReadAnswer: the line editor and the first-field rule.
#include "appgen/console.h"
#include "platform/bios/bios.h"

namespace appgen {

namespace {

constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kLeftScan = 0x4B;

// A left arrow comes with character 00h, or E0h from the separate arrow keys. The character test
// keeps out the keypad 4, which has the same scan code but types a digit.
bool IsLeftArrow(platform::bios::Key key) {
  return key.scan == kLeftScan && (key.character == 0x00 || key.character == 0xE0);
}

// Takes the character from the line and from the screen together, so the two stay in step. The
// line must not be empty.
void DropLast(std::string& line) {
  line.pop_back();
  EraseBehindCursor();
}

}  // namespace

// For example, `  Bob, Jr` gives `Bob`, while `"Bob, Jr" x` gives `Bob, Jr`. A missing closing
// quote takes the rest of the line, and blanks alone give an empty text.
std::string FirstField(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  if (line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    return line.substr(start + 1,
                       close == std::string::npos ? std::string::npos : close - start - 1);
  }
  const std::size_t comma = line.find(',', start);
  return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

std::string ReadAnswer(const std::string& prompt) {
  PrintText(prompt);
  std::string line;
  for (;;) {
    CheckCtrlBreak();
    const platform::bios::Key key = platform::bios::ReadKey();
    // Catches a Ctrl-Break that came in during ReadKey, before its key is used.
    CheckCtrlBreak();
    if (key.character == kEnter) break;
    if (key.character >= 0x20 && key.character <= 0x7E) {
      // At 255 characters further text is ignored, but Enter and the erasing keys still work.
      if (line.size() < kAnswerCapacity) {
        line.push_back(static_cast<char>(key.character));
        PrintText(std::string(1, static_cast<char>(key.character)));
      }
    } else if (key.character == kBackspace || IsLeftArrow(key)) {
      if (!line.empty()) DropLast(line);
    } else if (key.character == kEsc) {
      while (!line.empty()) DropLast(line);
    }
  }
  NewLine();
  return FirstField(line);
}

}  // namespace appgen
