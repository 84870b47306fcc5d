#include "platform/terminal/tty/typed_ahead.h"

#include <string_view>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

// The xterm sequence of a grey key by its scan code (character 00h or E0h;
// E0h with scan 0 is the glyph α).
std::string_view ExtendedKey(std::uint8_t scan) {
  switch (scan) {
    case 0x48: return "\x1b[A";
    case 0x50: return "\x1b[B";
    case 0x4D: return "\x1b[C";
    case 0x4B: return "\x1b[D";
    case 0x47: return "\x1b[H";
    case 0x4F: return "\x1b[F";
    case 0x53: return "\x1b[3~";
    default: return {};
  }
}

}  // namespace

std::string TerminalBytesOfBiosKeys(std::span<const std::uint16_t> keys) {
  std::string bytes;
  for (const std::uint16_t key : keys) {
    const auto character = static_cast<std::uint8_t>(key & 0xFF);
    const auto scan = static_cast<std::uint8_t>(key >> 8);
    if (character == 0x00 || (character == 0xE0 && scan != 0)) {
      bytes += ExtendedKey(scan);
    } else if (character == '\r' || character == '\t') {
      bytes += static_cast<char>(character);
    } else if (character == '\b' && scan == 0x0E) {
      bytes += '\x7f';
    } else if (character >= 0x20 && character < 0x7F) {
      bytes += static_cast<char>(character);
    } else if (character >= 0x80) {
      cp437::AppendGlyphUtf8(bytes, character);
    }
  }
  return bytes;
}

}  // namespace platform
