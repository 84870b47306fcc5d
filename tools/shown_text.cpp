#include "tools/shown_text.h"

#include <cstdio>

#include "platform/pc/cp437.h"

namespace tools {

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&](unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    shown += hex;
  };
  while (!text.empty()) {
    const auto decoded = platform::cp437::DecodeUtf8(text);
    if (!decoded) {
      escape(static_cast<unsigned char>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = decoded->character;
    if (c == '\\') {
      shown += "\\\\";
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      for (std::size_t i = 0; i < decoded->length; ++i) escape(static_cast<unsigned char>(text[i]));
    } else {
      shown.append(text.substr(0, decoded->length));
    }
    text.remove_prefix(decoded->length);
  }
  return shown;
}

}  // namespace tools
