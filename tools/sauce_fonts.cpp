#include "tools/sauce_fonts.h"

#include <algorithm>

namespace tools {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\0'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

struct NamedFont {
  std::string_view name;
  platform::PcFont font;
};
constexpr NamedFont kNamedFonts[] = {
    {"IBM VGA", platform::PcFont::Vga},
    {"IBM VGA50", platform::PcFont::Cga},
    {"IBM EGA", platform::PcFont::Ega},
    {"IBM EGA43", platform::PcFont::Cga},
};

const NamedFont* Named(std::string_view name) {
  name = Trimmed(name);
  if (name.size() > 4 && SameLetters(name.substr(name.size() - 4), " 437")) {
    name = Trimmed(name.substr(0, name.size() - 4));
  }
  for (const NamedFont& named : kNamedFonts) {
    if (SameLetters(name, named.name)) return &named;
  }
  return nullptr;
}

}  // namespace

std::optional<platform::PcFont> PcFontNamed(std::string_view name) {
  const NamedFont* named = Named(name);
  if (named == nullptr) return std::nullopt;
  return named->font;
}

std::string DrawnFontName(std::string_view name) {
  const NamedFont* named = Named(name);
  return std::string(named != nullptr ? named->name : kDefaultFontName);
}

}  // namespace tools
