// The viewer's strings: one code page 437 byte per character, at most 255,
// and every operation saturates (a longer concatenation is cut, a character
// appended to a full string is dropped).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace viewer {

struct ShortString {
  static constexpr int kCapacity = 255;

  std::uint8_t length = 0;
  std::array<std::uint8_t, kCapacity> chars{};

  ShortString() = default;
  // From bytes (code page 437); cut at 255.
  ShortString(std::string_view bytes) { Append(bytes); }  // NOLINT: implicit on purpose

  void Append(std::uint8_t character) {
    if (length < kCapacity) chars[length++] = character;
  }
  void Append(std::string_view bytes) {
    for (char c : bytes) Append(static_cast<std::uint8_t>(c));
  }
  void Append(const ShortString& other) {
    for (int i = 0; i < other.length; ++i) Append(other.chars[i]);
  }
  void DropLast() {
    if (length > 0) --length;
  }
  std::string_view View() const { return {reinterpret_cast<const char*>(chars.data()), length}; }
  bool operator==(const ShortString& other) const { return View() == other.View(); }
};

}  // namespace viewer
