#include "platform/frame/font_system.h"

#include <cstdlib>

#include "platform/frame/font_file.h"
#include "platform/frame/font_truetype.h"

namespace platform {
namespace {

struct PcFontFiles {
  const char* eightDot;
  const char* nineDot;  // the 9-dot alternates; may be missing (fonts-pc-extra has the EGA's)
};

PcFontFiles FilesOf(PcFont which) {
  switch (which) {
    case PcFont::Vga: return {"Px_IBM_VGA8.ttf", "Px_IBM_VGA9.ttf"};
    case PcFont::Ega: return {"Px_IBM_EGA8.ttf", "Px_IBM_EGA9.ttf"};
    case PcFont::Cga: return {"Px_IBM_CGA.ttf", nullptr};
  }
  return {"", nullptr};
}

}  // namespace

FontPlaces SystemFontPlaces() {
  // fonts-pc on Debian; console-data's font, or kbd's tree on other systems.
  return {{"/usr/share/fonts/pc"},
          {"/usr/share/consolefonts/default8x16.psf.gz",
           "/usr/share/kbd/consolefonts/default8x16.psf.gz"}};
}

std::optional<Font> FindPcFont(PcFont which, const FontPlaces& places, std::string& error,
                               NineDot nineDot) {
  const PcFontFiles files = FilesOf(which);
  std::string reasons;
  for (const std::string& directory : places.pcFontDirectories) {
    std::string why;
    auto eight = LoadPixelTrueType(directory + "/" + files.eightDot, why);
    if (!eight) {
      reasons += (reasons.empty() ? "" : "; ") + why;
      continue;
    }
    Font font = std::move(eight->font);
    if (files.nineDot != nullptr && nineDot == NineDot::kWanted) {
      // Alternates of another height would not fit the cells: left out.
      auto nine = LoadPixelTrueType(directory + "/" + files.nineDot, why);
      if (nine && nine->font.height == font.height) font.nineDotBits = std::move(nine->font.bits);
    }
    return font;
  }
  error = reasons.empty() ? std::string(files.eightDot) + ": no font directory" : reasons;
  return std::nullopt;
}

std::optional<Font> FindFont(const char* chosen, const FontPlaces& places, std::string& error,
                             NineDot nineDot) {
  if (chosen != nullptr && *chosen != '\0') {
    auto font = LoadFontFile(chosen, error);
    if (!font) error = "DADODEZI_FONT: " + error;
    return font;
  }
  std::string why;
  if (auto font = FindPcFont(PcFont::Vga, places, why, nineDot)) return font;
  std::string reasons = "\n  " + why;
  for (const std::string& path : places.consoleFonts) {
    auto font = LoadFontFile(path, why);
    if (font && font->height == kGlyphHeight) return font;
    reasons += "\n  " + (font ? path + ": not 16 lines high" : why);
  }
  error =
      "no code page 437 8 x 16 font. Install the fonts-pc package (apt-get install fonts-pc), "
      "or console-data, or name a PSF or TrueType pixel font in DADODEZI_FONT." +
      reasons;
  return std::nullopt;
}

std::optional<Font> LoadSystemFont(std::string& error) {
  auto font = FindFont(std::getenv("DADODEZI_FONT"), SystemFontPlaces(), error);
  if (font && font->height != kGlyphHeight) {
    error = "DADODEZI_FONT: its glyphs are " + std::to_string(font->height) +
            " lines high; the screen needs 16";
    return std::nullopt;
  }
  return font;
}

}  // namespace platform
