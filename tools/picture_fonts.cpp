#include "tools/picture_fonts.h"

#include <cstdlib>

#include "platform/frame/font_system.h"

namespace tools {

bool PictureFonts::Load(const std::string& chosen, std::string& error, platform::NineDot nineDot) {
  nineDot_ = nineDot;
  const platform::FontPlaces places = platform::SystemFontPlaces();
  if (!chosen.empty()) {
    const auto which = PcFontNamed(chosen);
    if (!which) {
      error = "--font: no font named \"" + chosen + "\" (there are " + std::string(kFontNames) + ")";
      return false;
    }
    std::string why;
    every_ = *which == platform::PcFont::Vga ? platform::FindFont(nullptr, places, why, nineDot)
                                             : platform::FindPcFont(*which, places, why, nineDot);
    if (!every_) error = "--font " + chosen + ": " + why + " (it comes with the fonts-pc package)";
    return every_.has_value();
  }
  const char* own = std::getenv("DADODEZI_FONT");
  if (own != nullptr && *own != '\0') {
    every_ = platform::FindFont(own, places, error);
    return every_.has_value();
  }
  auto vga = platform::FindFont(nullptr, places, error, nineDot);
  if (!vga) return false;
  vga_ = std::move(*vga);
  return true;
}

const platform::Font& PictureFonts::For(const SauceResult& sauce) {
  if (every_) return *every_;
  if (sauce.status != SauceStatus::Found) return vga_;
  const auto which = PcFontNamed(sauce.record.fontName);
  if (!which || *which == platform::PcFont::Vga) return vga_;
  auto& font = *which == platform::PcFont::Ega ? ega_ : cga_;
  bool& tried = *which == platform::PcFont::Ega ? egaTried_ : cgaTried_;
  if (!tried) {
    tried = true;
    std::string ignored;  // without fonts-pc: the VGA's stand-in, as for an unknown name
    font = platform::FindPcFont(*which, platform::SystemFontPlaces(), ignored, nineDot_);
  }
  return font ? *font : vga_;
}

}  // namespace tools
